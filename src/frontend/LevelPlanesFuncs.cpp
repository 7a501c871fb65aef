/*
 * Makes the 3D objects of the mission map clickable and shows the chosen place's briefing.
 * update() casts a camera ray for touches that begin or end off the UI and turns them into
 * onPointerDown and onPointerUp. An accepted release goes to choose(), which branches on the
 * place's tag, and usually on to select(), which fills the canvases and moves the marker;
 * deselect() closes them again. choosePlace() joins the same path from a label button. Every map
 * object has its own instance, but the click flags are shared by all of them.
 */
#include "frontend/LevelPlanesFuncs.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "frontend/FrontUi.h"
#include "frontend/FrontendShared.h"
#include "frontend/MissionSelection_CS.h"
#include "frontend/storeBtnHandlers.h"
#include "profile/ProfileKeys.h"

namespace dl {

namespace {
constexpr float kRayLength = 1000.0f;
}

bool LevelPlanesFuncs::cameraRay(Engine& engine, Vec2 screen, Vec3& origin, Vec3& direction) {
    GameObject* camObj = engine.findWithTag("MainCamera");
    auto* cam = camObj ? camObj->getComponent<Camera>() : nullptr;
    // Without a camera or a real screen size there is no ray, and the outputs stay untouched; the
    // size check also prevents a division by zero.
    if (!cam || engine.screenWidth() <= 0 || engine.screenHeight() <= 0) return false;
    const float w = float(engine.screenWidth()), h = float(engine.screenHeight());
    const float t = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    // Maps pixels to -1..1 across the screen. On a 1920x1080 screen with a 60 degree field of
    // view, the right edge gives nx = 1 and a sideways weight of 0.577 * 1.778, about 1.03, while
    // the middle height gives ny = 0.
    const float nx = 2.0f * screen.x / w - 1.0f, ny = 2.0f * screen.y / h - 1.0f;
    Transform& tr = camObj->transform();
    origin = tr.position();
    direction = glm::normalize(tr.forward() + tr.right() * (nx * t * w / h) + tr.up() * (ny * t));
    return true;
}

void LevelPlanesFuncs::awake() {
    engine().time().timeScale = 1.0f;
    thisMap = engine().findPath("Map") ? engine().findPath("Map") : engine().find("Map");
}

void LevelPlanesFuncs::start() {
    auto& map = engine().shared().get<LevelPlanesFuncsShared>();
    map.playBtnClicked = map.clickeallowed = map.isPlayClicked = false;
}

void LevelPlanesFuncs::enableMapControl(bool on) {
    GameObject* m = thisMap.get();
    if (Component* tm = m ? m->getComponentByName("TM") : nullptr) tm->setEnabled(on);
}

void LevelPlanesFuncs::StartSwipeMap() { enableMapControl(true); }

void LevelPlanesFuncs::LoadLevel(const std::string& name) { asyncvar = engine().scenes().loadSceneAsync(name); }

void LevelPlanesFuncs::deselect() {
    auto& map = engine().shared().get<LevelPlanesFuncsShared>();
    map.clickeallowed = false;
    lerpCamera = true;
    front::show(canvasMain, false);
    front::show(canvasBackup, false);
    front::show(spinner, false);
    StartSwipeMap();
}

void LevelPlanesFuncs::update() {
    Engine& e = engine();
    auto& map = e.shared().get<LevelPlanesFuncsShared>();
    // playBtnClicked is shared, so the first instance updated handles the release and clears the
    // flag before the others look.
    if (front::backReleased(e) && map.playBtnClicked) {
        deselect();
        map.playBtnClicked = false;
    }
    const Input& in = e.input();
    Vec3 origin;
    // The result is ignored on purpose of the field: if no ray can be built, `ray` keeps its last
    // direction.
    if (in.touchCount() > 0) cameraRay(e, in.touch(0).position, origin, ray);
    if (lerpCamera && !map.isPlayClicked) {
        if (GameObject* cam = e.findWithTag("MainCamera")) {
            Vec3 p = cam->transform().position();
            // Moves a fraction of the remaining gap each frame: at speed 4.5 and 60 frames per
            // second, 0.075 of it. The cap at 1 stops a long frame from overshooting the target.
            float k = std::min(1.0f, e.time().deltaTime * lerpSpeed);
            p = p + (cameraAboveMe - p) * k;
            cam->transform().setPosition(p);
            // The gap shrinks by a fraction and hardly ever reaches zero, so closer than 0.1
            // counts as arrived.
            if (glm::length(cameraAboveMe - p) < 0.1f) lerpCamera = false;
        }
    }
    // Pointer presses on this object: the touch must not land on the UI.
    for (int i = 0; i < in.touchCount(); ++i) {
        const Touch& t = in.touch(i);
        if (t.phase != TouchPhase::Began && t.phase != TouchPhase::Ended) continue;
        // Touches count from the bottom left, the UI from the top left: on a 1080 pixel high
        // screen, y 200 becomes 880.
        Vec2 topLeft(t.position.x, float(e.screenHeight()) - t.position.y);
        if (e.ui().hitTest(topLeft)) continue;
        Vec3 o, d;
        RaycastHit h;
        if (!cameraRay(e, t.position, o, d)) continue;
        // The ray must meet this very object; a hit on a child does not count.
        bool onMe = physics::raycast(e, o, d, kRayLength, h) && h.gameObject == gameObject();
        PointerEvent ev;
        ev.touchId = t.id;
        ev.position = topLeft;
        if (t.phase == TouchPhase::Began && onMe) {
            pressedHere_ = true;
            onPointerDown(ev);
        } else if (t.phase == TouchPhase::Ended && pressedHere_) {
            // A release is passed on wherever it lands, provided the press began here; onPointerUp
            // checks what lies under it.
            pressedHere_ = false;
            onPointerUp(ev);
        }
    }
}

void LevelPlanesFuncs::onPointerDown(const PointerEvent&) {
    auto& map = engine().shared().get<LevelPlanesFuncsShared>();
    if (map.isPlayClicked) return;
    lerpCamera = false;
    // The map does not raise the flag itself, so a tap on it passes onPointerUp only if a place
    // was pressed since the flag was last cleared.
    if (gameObject()->name() != "Map") map.clickeallowed = true;
    clickedObjName = gameObject()->name();
    if (auto* a = gameObject()->getComponent<AudioSource>()) a->setEnabled(false);
}

void LevelPlanesFuncs::onPointerUp(const PointerEvent& ev) {
    Engine& e = engine();
    auto& map = e.shared().get<LevelPlanesFuncsShared>();
    if (map.isPlayClicked) return;
    Vec3 o, d;
    RaycastHit h;
    // Undoes the flip made in update(), since cameraRay expects a bottom-left origin.
    Vec2 bottomLeft(ev.position.x, float(e.screenHeight()) - ev.position.y);
    if (!cameraRay(e, bottomLeft, o, d)) return;
    ray = d;
    if (!physics::raycast(e, o, d, kRayLength, h) || !h.gameObject) return;
    hit = h.gameObject;
    // Press and release must meet an object of the same name, so sliding off a place before
    // letting go chooses nothing.
    if (!map.clickeallowed || h.gameObject->name() != clickedObjName) return;
    choose(h.gameObject);
}

// The place's label on the screen is a button too, so keys, a controller and
// the mouse over the label choose the place as a tap on it does.
void LevelPlanesFuncs::choosePlace() {
    auto& map = engine().shared().get<LevelPlanesFuncsShared>();
    if (map.isPlayClicked || gameObject()->name() == "Map") return;
    lerpCamera = false;
    clickedObjName = gameObject()->name();
    hit = gameObject();
    choose(gameObject());
}

void LevelPlanesFuncs::choose(GameObject* place) {
    auto& map = engine().shared().get<LevelPlanesFuncsShared>();
    GameObject* btnObj = canvasPlayBtn.get();
    auto* playBtn = btnObj ? btnObj->getComponentInChildren<MissionSelection_CS>(true) : nullptr;
    if (place->compareTag("MissionPlace")) {
        map.playBtnClicked = true;
        if (storeBtnHandlers* s = sound.get()) s->btnClicksound();
        if (playBtn) {
            // The object's name serves as the level number, so places must be named after their
            // levels.
            playBtn->levelNumber = place->name();
            playBtn->Locked();
        }
        front::show(canvasPlayBtn, true);
        lerpCamera = true;
        // Ends the glide after a second even if the camera is not within 0.1 yet; at the default
        // speed about 1% of the distance is left by then.
        invoke("LerpStop", 1.0f);
        select(place);
    } else if (place->compareTag("LockedMissionPlace")) {
        front::show(canvasPlayBtn, false);
        lerpCamera = true;
        select(place);
    } else if (place->compareTag("OpenMissionPlace")) {
        if (playBtn) playBtn->levelNumber = place->name();
        front::show(canvasPlayBtn, true);
        lerpCamera = true;
        select(place);
    } else if (place->name().find("Map") != std::string::npos && front::shown(canvasMain)) {
        // A tap on the map while a briefing is open closes it.
        deselect();
    }
}

void LevelPlanesFuncs::select(GameObject* place) {
    // Map control stays off while a place is selected; deselect() turns it back on through
    // StartSwipeMap.
    enableMapControl(false);
    if (GameObject* s = spinner.get()) {
        s->setActive(true);
        if (GameObject* anchor = place->child(0)) {
            // Parenting without keeping the world pose, then zeroing the local position, puts the
            // marker exactly on the place's first child. A place with no child leaves it where it
            // was.
            s->transform().setParent(&anchor->transform(), false);
            s->transform().setLocalPosition(Vec3(0.0f));
            s->transform().setLocalScale(Vec3(1.0f));
        }
    }
    front::show(canvasMain, true);
    front::show(canvasBackup, true);
    front::setSprite(Canvas_missionName, myMissionName);
    front::setSprite(Canvas_missionBriefing, myMissionBriefing);
    front::setText(missionNameText, myMissionTitle);
    front::setText(missionBriefingText, myMissionText);
    // The counterpart of onPointerDown, which switches this source off. The preference is compared
    // as the text "True", apart from the numeric SoundOff.
    if (auto* a = gameObject()->getComponent<AudioSource>())
        if (engine().prefs().getString(key::SoundOn) == "True") a->setEnabled(true);
}

DL_COMPONENT(LevelPlanesFuncs) {
    using L = LevelPlanesFuncs;
    b.field("thisMap", &L::thisMap).field("sound", &L::sound).field("canvasMain", &L::canvasMain)
        .field("canvasBackup", &L::canvasBackup).field("Canvas_missionName", &L::Canvas_missionName)
        .field("Canvas_missionBriefing", &L::Canvas_missionBriefing).field("myMissionName", &L::myMissionName)
        .field("myMissionBriefing", &L::myMissionBriefing).field("missionNameText", &L::missionNameText)
        .field("missionBriefingText", &L::missionBriefingText).field("myMissionTitle", &L::myMissionTitle)
        .field("myMissionText", &L::myMissionText).field("spinner", &L::spinner)
        .field("canvasPlayBtn", &L::canvasPlayBtn).field("cameraAboveMe", &L::cameraAboveMe)
        .field("lerpSpeed", &L::lerpSpeed).field("lerpCamera", &L::lerpCamera).field("ray", &L::ray)
        .field("hit", &L::hit).field("clickedObjName", &L::clickedObjName)
        .op("LerpStop", &L::LerpStop).op("StartSwipeMap", &L::StartSwipeMap).op("LoadLevel", &L::LoadLevel)
        .op("playClicked", &L::playClicked).op("choosePlace", &L::choosePlace)
        // The background load's progress, read-only (-1 before one is issued): a handle is not scene data.
        .property<float>(
            "asyncvar", [](const LevelPlanesFuncs& c) { return c.asyncvar ? c.asyncvar->progress : -1.0f; }, [](LevelPlanesFuncs&, const float&) {});
}

} // namespace dl
