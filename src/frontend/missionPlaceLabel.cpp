/*
 * Keeps a screen plate standing over a place of the 3D map. The start step works out the level and
 * lock state once, writes the caption and caches the camera and plate rect; the late update then
 * projects the anchor each frame and moves or hides the plate.
 */
#include "frontend/missionPlaceLabel.h"

#include <cstdlib>

#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UiSystem.h"
#include "profile/ProfileKeys.h"

namespace dl {

void missionPlaceLabel::start() {
    // A name that doesn't start with a number gives 0, which counts as not locked and leaves the
    // caption empty.
    level = std::atoi(gameObject()->name().c_str());
    // Level 1 is always open, as the level list shows it.
    locked = level > 1 && !isTrue(engine().prefs(), levelUnlockedKey(level));
    if (GameObject* p = pillar.get(); p && locked)
        if (auto* mesh = p->getComponent<MeshRenderer>()) mesh->color = lockedColor;
    if (GameObject* cam = engine().findWithTag("MainCamera")) camera_ = cam->getComponent<Camera>();
    if (GameObject* p = plate.get()) {
        rect_ = p->getComponent<UIRect>();
        if (auto* t = p->getComponentInChildren<Text>(true))
            t->setText(level > 0 ? std::to_string(level) + (locked ? " LOCKED" : "") : std::string());
    }
}

void missionPlaceLabel::lateUpdate() {
    GameObject* p = plate.get();
    UIRect* r = rect_.get();
    Camera* cam = camera_.get();
    GameObject* at = anchor.get();
    if (!p || !r || !cam || !at) return;
    Engine& e = engine();
    const Vec3 sp = cam->worldToScreenPoint(at->transform().position(), e.screenWidth(), e.screenHeight());
    // Dividing by the UI scale turns screen pixels into reference pixels.
    const float s = e.ui().scale();
    // Reference pixels from the top-left corner: the plate stands on the point.
    const Vec2 foot(sp.x / s, (float(e.screenHeight()) - sp.y) / s);
    // Hidden when the point is behind the camera or the plate's top would enter the band: with a
    // height of 34, foot.y must be at least 144.
    const bool shown = sp.z > 0.0f && foot.y - kPlateSize.y >= kTopBand;
    if (p->activeSelf() != shown) p->setActive(shown);
    if (!shown) return;
    // With both anchors in one corner the offsets are plain coordinates: a foot at (400, 300)
    // gives a plate from (340, 266) to (460, 300).
    r->anchorMin = r->anchorMax = Vec2(0.0f);
    r->offsetMin = Vec2(foot.x - kPlateSize.x * 0.5f, foot.y - kPlateSize.y);
    r->offsetMax = Vec2(foot.x + kPlateSize.x * 0.5f, foot.y);
}

void missionPlaceLabel::onDisable() {
    // lateUpdate no longer runs once this is disabled, so the plate must be hidden here.
    if (GameObject* p = plate.get(); p && p->activeSelf()) p->setActive(false);
}

DL_COMPONENT(missionPlaceLabel) {
    b.field("anchor", &missionPlaceLabel::anchor)
        .field("pillar", &missionPlaceLabel::pillar)
        .field("plate", &missionPlaceLabel::plate)
        .field("lockedColor", &missionPlaceLabel::lockedColor)
        .field("level", &missionPlaceLabel::level)
        .field("locked", &missionPlaceLabel::locked);
}

} // namespace dl
