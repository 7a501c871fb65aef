/*
 * Recycles one pickup object along the road and pays out its item when the rider touches it.
 * start() reads the level and the object's name, which fix the jump distance; update() moves the
 * pickup on once the rider has passed. A touch runs onTriggerEnter(), which jumps, locks the
 * pickup for kRearm seconds, plays the sound and calls grant(). grant() writes the profile counts
 * and, for clocks and boosts, lengthens the matching bar. The boost run is separate: startBoost()
 * switches it on and a delayed boostOff() ends it.
 */
#include "world/boostercollision.h"

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/render/ScreenEffects.h"
#include "player/RiderController.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"
#include "world/PhycamViews.h"
#include "world/WorldLinks.h"

namespace dl {

// Matches parts of the name, case included, and the first hit wins. At level 7 "life pickup" gives
// 400, while "ammo pickup" matches nothing there, leaves the switch and gets kDefaultJump, 2000.
float boostercollision::jumpDistance(int level, const std::string& n) {
    auto has = [&](const char* part) { return n.find(part) != std::string::npos; };
    switch (level) {
    case 5:
        if (has("boost")) return 400.0f;
        if (has("life")) return 350.0f;
        break;
    case 6:
        if (has("ammo")) return 400.0f;
        if (has("life")) return 350.0f;
        break;
    case 7:
    case 8:
    case 11:
        if (has("shield")) return 350.0f;
        if (has("life")) return 400.0f;
        break;
    case 9:
    case 10:
        if (has("Clock")) return 350.0f;
        if (has("life")) return 400.0f;
        break;
    case 13:
    case 14:
        if (has("missile")) return 350.0f;
        break;
    default:
        break;
    }
    return kDefaultJump;
}

std::vector<boostercollision::Grant> boostercollision::grantsFor(const std::string& n, bool inRace) {
    auto has = [&](const char* part) { return n.find(part) != std::string::npos; };
    std::vector<Grant> out;
    if (has("Clock")) out.push_back({key::timers, 1});
    if (has("missile")) out.push_back({key::missile, 3});
    if (has("ammo")) out.push_back({key::ammos, 6});
    // From here the tests exclude each other: a name holding both "shield" and "life pickup" earns
    // the shield alone. A boost outside the race still takes its branch, so the list stays empty.
    if (has("shield")) out.push_back({key::shields, 1});
    else if (has("boost pickup")) {
        if (inRace) out.push_back({key::boosts, 1});
    } else if (has("life pickup")) out.push_back({key::helmets, 1});
    return out;
}

void boostercollision::start() {
    const int level = world::level(engine());
    once = true;
    if (!player) player = RaceLinks::shownRider(engine());
    if (!mainCamera)
        if (GameObject* cam = engine().findWithTag("MainCamera")) mainCamera = cam->getComponent<PhycamViews>();
    if (!motionBlurScript)
        if (PhycamViews* v = mainCamera.get()) motionBlurScript = v->gameObject()->getComponent<ScreenEffects>();
    const std::string& n = gameObject()->name();
    // Missiles appear on levels 13 and 14 only and start in the lane at index 2, at a fixed z; on
    // other levels the object switches itself off. With fewer than three lanes it stays where the
    // scene put it.
    if (n.find("missile") != std::string::npos) {
        const bool on = level == 13 || level == 14;
        if (on && xAxisLanes.size() > 2) {
            Vec3 p = transform().position();
            transform().setPosition(Vec3(xAxisLanes[2], p.y, kMissileStartZ));
        }
        gameObject()->setActive(on);
    }
    heliLevels = level == 15 || level == 16;
    distance = jumpDistance(level, n);
}

void boostercollision::jumpAhead() {
    Vec3 p = transform().position();
    float x = p.x;
    // The size check protects the index; with fewer than three lanes the pickup keeps its x and
    // moves along z alone.
    if (xAxisLanes.size() >= 3) x = xAxisLanes[std::size_t(engine().random().range(0, 3))];
    transform().setPosition(Vec3(x, p.y, p.z + distance));
}

void boostercollision::update() {
    GameObject* r = player.get();
    // Passed means the rider is at least 1 further along z. A pickup at z 100 with distance 350
    // waits until the rider reaches 101, then moves to 450.
    if (r && r->transform().position().z - transform().position().z >= 1.0f) jumpAhead();
}

void boostercollision::onTriggerEnter(const Collision& other) {
    if (!once || !other.gameObject || other.gameObject->tag() != "Player") return;
    // The jump comes before the lock and the payout, so the pickup has already left the rider when
    // they run. While once is false a touch does nothing, yet update() can still move the pickup
    // on.
    jumpAhead();
    once = false;
    invoke("reset", kRearm);
    if (GameObject* r = player.get())
        if (auto* a = r->getComponent<AudioSource>(); a && a->enabled() && engine().prefs().getInt(key::SoundOff) == 0)
            a->playOneShot(audioSound);
    grant();
}

void boostercollision::grant() {
    Engine& e = engine();
    Preferences& prefs = e.prefs();
    SharedState& s = e.shared();
    const std::string& n = gameObject()->name();
    // The race is recognised by "desert" in the active scene's name; renaming that scene would
    // stop boost pickups from paying out.
    const bool inRace = e.scenes().activeSceneName().find("desert") != std::string::npos;
    for (const Grant& g : grantsFor(n, inRace)) {
        prefs.setInt(g.key, prefs.getInt(g.key) + g.amount);
        prefs.flush();
        s.get<PhycamViewsShared>().counter = heliLevels ? 2 : e.random().range(1, 3);
        if (g.key == key::timers) {
            // One item's share of the bar, counted from the stock held at the start plus this one:
            // a startedValue of 4 adds 1 / 5 = 0.2. The added 1 also keeps an empty stock from
            // dividing by zero.
            updatedValue = 1.0f / (s.get<PhycamViewsShared>().startedValue + 1.0f);
            if (PhycamViews* v = mainCamera.get()) growFill(v->timerFG.get(), updatedValue);
        } else if (g.key == key::boosts) {
            updatedValue = 1.0f / (s.get<WeaponAIShared>().startedValue + 1.0f);
            growFill(boostBar(), updatedValue);
        }
    }
}

void boostercollision::growFill(GameObject* bar, float by) {
    if (!bar) return;
    if (auto* img = bar->getComponent<Image>()) img->setFillAmount(img->fillAmount + by);
}

// Reaches the bar through reflection, by the field name "boostFG", so this code needs no weapon
// type. A missing instance, a missing field or one of another kind gives null, which growFill()
// accepts.
GameObject* boostercollision::boostBar() {
    Component* w = engine().shared().get<WeaponAIShared>().instance.get();
    const FieldInfo* f = w && w->typeInfo() ? w->typeInfo()->field("boostFG") : nullptr;
    if (!f || f->kind != FieldKind::ObjectRef) return nullptr;
    std::vector<Object*> refs;
    f->getRefs(w, refs);
    return refs.empty() ? nullptr : dynamic_cast<GameObject*>(refs[0]);
}

// Sets the main view and both mirror cameras alike, skipping whichever of them is absent.
void boostercollision::setBlur(bool on) {
    if (ScreenEffects* fx = motionBlurScript.get()) fx->motionBlur = on;
    if (PhycamViews* v = mainCamera.get())
        for (const Ref<GameObject>* mirror : {&v->leftCam, &v->rightCam})
            if (GameObject* m = mirror->get())
                if (GameObject* cam = m->findChild("Camera"))
                    if (auto* fx = cam->getComponent<ScreenEffects>()) fx->motionBlur = on;
}

void boostercollision::startBoost() {
    setBlur(true);
    if (GameObject* r = player.get())
        if (auto* c = r->getComponent<RiderController>()) c->stuntbool = true;
    engine().shared().get<HeavyBikeTurnsShared>().boostbool = true;
    // Drops the end of an earlier run first. A second boost at 3 s then lasts until 8 s instead of
    // being cut off at 5 s.
    cancelInvoke("boostOff");
    invoke("boostOff", kBoostTime);
}

void boostercollision::boostOff() {
    engine().shared().get<HeavyBikeTurnsShared>().boostbool = false;
    setBlur(false);
}

void boostercollision::boostCollection() {
    WeaponAIShared& w = engine().shared().get<WeaponAIShared>();
    // Takes the present stock as the new base before working out the share, so a stock of 3 adds 1
    // / 4 = 0.25.
    w.startedValue = float(engine().prefs().getInt(key::boosts));
    updatedValue = 1.0f / (w.startedValue + 1.0f);
    growFill(boostBar(), updatedValue);
}

void boostercollision::reset() { once = true; }

DL_COMPONENT(boostercollision) {
    using B = boostercollision;
    // "boostOff" and "reset" are also the strings given to invoke(), so a rename has to change
    // both places.
    b.field("xAxisLanes", &B::xAxisLanes)
        .field("player", &B::player)
        .field("audioSound", &B::audioSound)
        .field("mainCamera", &B::mainCamera)
        .field("motionBlurScript", &B::motionBlurScript)
        .field("distance", &B::distance)
        .field("heliLevels", &B::heliLevels)
        .field("once", &B::once)
        .field("updatedValue", &B::updatedValue)
        .op("startBoost", &B::startBoost)
        .op("boostOff", &B::boostOff)
        .op("boostCollection", &B::boostCollection)
        .op("reset", &B::reset);
}

} // namespace dl
