#include "frontend/MenuFocus.h"

#include <cmath>
#include <limits>

#include "engine/ui/Button.h"
#include "engine/runtime/Engine.h"
#include "engine/input/Input.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UiSystem.h"

namespace dl {

namespace {
void collect(Engine& e, GameObject* o, std::vector<Ref<Button>>& out, std::vector<Rect>& rects) {
    if (!o->activeSelf()) return;
    if (auto* b = o->getComponent<Button>(); b && b->enabled() && b->interactable) {
        Rect r;
        // Only buttons a pointer could press: a panel open on top hides those below it.
        if (e.ui().rectOf(o, r) && r.w > 1.0f && r.h > 1.0f &&
            e.ui().hitTest(Vec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f)) == o) {
            out.emplace_back(b);
            rects.push_back(r);
        }
    }
    for (GameObject* c : o->children()) collect(e, c, out, rects);
}
Vec2 centre(const Rect& r) { return Vec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f); }
} // namespace

Button* MenuFocus::focused() const { return current_.get(); }

// Whether a pointer at the button's centre would press it (no panel opened over it since).
bool MenuFocus::reachable(Button* b) const {
    Rect r;
    if (!b || !b->isActiveAndEnabled() || !b->interactable || !engine().ui().rectOf(b->gameObject(), r)) return false;
    return engine().ui().hitTest(Vec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f)) == b->gameObject();
}

void MenuFocus::gather() {
    buttons_.clear();
    rects_.clear();
    for (GameObject* root : engine().roots()) collect(engine(), root, buttons_, rects_);
}

void MenuFocus::moveFocus(Vec2 direction, bool tab, bool back) {
    gather();
    if (buttons_.empty()) {
        current_ = Ref<Button>();
        return;
    }
    int at = -1;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].get() == current_.get()) at = int(i);
    if (at < 0) {
        // From nothing (or from a button a panel now covers), start at the first one.
        current_ = buttons_[0];
        return;
    }
    if (tab) {
        int n = int(buttons_.size());
        current_ = buttons_[std::size_t((at + (back ? n - 1 : 1)) % n)];
        return;
    }
    // The nearest button lying in the pressed direction, favouring those straight ahead.
    Vec2 from = centre(rects_[std::size_t(at)]);
    float best = std::numeric_limits<float>::max();
    int pick = -1;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (int(i) == at) continue;
        Vec2 d = centre(rects_[i]) - from;
        float along = d.x * direction.x + d.y * direction.y;
        if (along <= 1.0f) continue;
        float across = std::fabs(d.x * direction.y - d.y * direction.x);
        float score = along + across * 2.5f;
        if (score < best) {
            best = score;
            pick = int(i);
        }
    }
    if (pick >= 0) current_ = buttons_[std::size_t(pick)];
}

void MenuFocus::place() {
    GameObject* frame = focusFrame.get();
    if (!frame) return;
    Button* b = current_.get();
    Rect r;
    if (!reachable(b) || !engine().ui().rectOf(b->gameObject(), r)) {
        if (frame->activeSelf()) frame->setActive(false);
        return;
    }
    if (!frame->activeSelf()) frame->setActive(true);
    if (auto* rect = frame->getComponent<UIRect>()) {
        const float s = engine().ui().scale();
        rect->anchorMin = rect->anchorMax = Vec2(0.0f);
        rect->offsetMin = Vec2(r.x / s - 5.0f, r.y / s - 5.0f);
        rect->offsetMax = Vec2((r.x + r.w) / s + 5.0f, (r.y + r.h) / s + 5.0f);
    }
}

void MenuFocus::update() {
    Engine& e = engine();
    const Input& in = e.input();
    // A screen holding the controls (the settings) has its own focus; none
    // moves while a rebind waits for any key.
    if (in.everyKeyCaptured() || (in.controlsCaptured() && !ownsCapture)) return;
    Vec2 dir(0.0f);
    bool tab = in.keyDown(Key::Tab);
    bool back = tab && (in.key(Key::LeftShift) || in.key(Key::RightShift));
    if (in.keyDown(Key::Left) || in.padButtonDown(PadButton::DPadLeft)) dir = Vec2(-1, 0);
    if (in.keyDown(Key::Right) || in.padButtonDown(PadButton::DPadRight)) dir = Vec2(1, 0);
    if (in.keyDown(Key::Up) || in.padButtonDown(PadButton::DPadUp)) dir = Vec2(0, -1);
    if (in.keyDown(Key::Down) || in.padButtonDown(PadButton::DPadDown)) dir = Vec2(0, 1);
    bool press = in.keyDown(Key::Enter) || in.keyDown(Key::Space) || in.padButtonDown(PadButton::A);
    if (tab || dir != Vec2(0.0f)) moveFocus(dir, tab, back);

    if (press) {
        if (reachable(current_.get()))
            current_->click();
        else
            moveFocus(Vec2(0.0f), false, false);
    }
    // The mouse or a finger takes over from the keys.
    if (in.touchCount() > 0 || (in.pointerPresent() && lastPointer_.x >= 0.0f && in.pointerPosition() != lastPointer_))
        current_ = Ref<Button>();
    lastPointer_ = in.pointerPresent() ? in.pointerPosition() : Vec2(-1.0f);
    place();
}

DL_COMPONENT(MenuFocus) { b.field("focusFrame", &MenuFocus::focusFrame).field("ownsCapture", &MenuFocus::ownsCapture); }

} // namespace dl
