#include "frontend/missionPlaceLabel.h"

#include <cstdlib>

#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiSystem.h"
#include "profile/ProfileKeys.h"

namespace dl {

void missionPlaceLabel::start() {
    level = std::atoi(gameObject()->name().c_str());
    // Level 1 is always open, as the level list shows it.
    locked = level > 1 && !isTrue(engine().prefs(), levelUnlockedKey(level));
    caption_ = level > 0 ? std::to_string(level) + (locked ? " LOCKED" : "") : std::string();
    if (GameObject* p = pillar.get(); p && locked)
        if (auto* mesh = p->getComponent<MeshRenderer>()) mesh->color = lockedColor;
    if (GameObject* cam = engine().findWithTag("MainCamera")) camera_ = cam->getComponent<Camera>();
}

void missionPlaceLabel::onGUI() {
    Camera* cam = camera_.get();
    GameObject* at = anchor.get();
    if (!cam || !at || caption_.empty()) return;
    Engine& e = engine();
    const Vec3 p = cam->worldToScreenPoint(at->transform().position(), e.screenWidth(), e.screenHeight());
    if (p.z <= 0.0f) return;
    const float s = e.ui().scale();
    // Labels are left-aligned: centre the line by its width in DejaVu Sans (about 0.66 em a character).
    const float size = fontSize * s;
    const float w = 0.66f * size * float(caption_.size()) + 4.0f, h = 1.4f * size;
    const float x = p.x - w * 0.5f, y = float(e.screenHeight()) - p.y - h;
    if (y < kTopBand * s) return; // under the map's title band
    const Color text = locked ? Color(0.85f, 0.82f, 0.78f, 1.0f) : Color(1.0f, 1.0f, 1.0f, 1.0f);
    guiLabel(e, Rect{x + 2.0f * s, y + 2.0f * s, w + 4.0f * s, h}, caption_, size, Color(0.0f, 0.0f, 0.0f, 0.8f));
    guiLabel(e, Rect{x, y, w + 4.0f * s, h}, caption_, size, text);
}

DL_COMPONENT(missionPlaceLabel) {
    b.field("anchor", &missionPlaceLabel::anchor)
        .field("pillar", &missionPlaceLabel::pillar)
        .field("lockedColor", &missionPlaceLabel::lockedColor)
        .field("fontSize", &missionPlaceLabel::fontSize)
        .field("level", &missionPlaceLabel::level)
        .field("locked", &missionPlaceLabel::locked);
}

} // namespace dl
