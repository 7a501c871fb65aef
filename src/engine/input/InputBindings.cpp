#include "engine/input/InputBindings.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace dl {

Binding Binding::key(Key k) {
    return Binding{Kind::Key, std::uint8_t(k), 0.0f};
}
Binding Binding::pad(PadButton b) {
    return Binding{Kind::PadButton, std::uint8_t(b), 0.0f};
}
Binding Binding::axis(PadAxis a, float threshold) {
    return Binding{Kind::PadAxis, std::uint8_t(a), threshold};
}

void InputBindings::resetToDefaults() {
    actions_.clear();
    using B = Binding;
    // Steering: arrows and A/D, the left stick, the shoulders and the pad's arrows.
    add("LeftButton", true);
    for (B b : {B::key(Key::Left), B::key(Key::A), B::axis(PadAxis::LeftX, -0.5f),
                B::pad(PadButton::LeftShoulder), B::pad(PadButton::DPadLeft)})
        bind("LeftButton", b);
    add("RightButton", true);
    for (B b : {B::key(Key::Right), B::key(Key::D), B::axis(PadAxis::LeftX, 0.5f),
                B::pad(PadButton::RightShoulder), B::pad(PadButton::DPadRight)})
        bind("RightButton", b);
    // The two attack corners of the screen.
    bind("punch", B::key(Key::J));
    bind("punch", B::pad(PadButton::X));
    bind("kick", B::key(Key::K));
    bind("kick", B::pad(PadButton::A));
    bind("pause", B::key(Key::P));
    bind("pause", B::pad(PadButton::Start));
    // Weapons, on the keys the race already answers to.
    bind("fire", B::key(Key::Q));
    bind("fire", B::pad(PadButton::Y));
    bind("leftWeapon", B::key(Key::Z));
    bind("leftWeapon", B::axis(PadAxis::LeftTrigger, 0.5f));
    bind("rightWeapon", B::key(Key::X));
    bind("rightWeapon", B::axis(PadAxis::RightTrigger, 0.5f));
    bind("shield", B::key(Key::E));
    bind("shield", B::pad(PadButton::B));
    bind("boost", B::key(Key::Space));
    bind("boost", B::pad(PadButton::LeftStick));
}

int InputBindings::find(std::string_view action) const {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i].name == action) return int(i);
    return -1;
}

int InputBindings::add(std::string_view action, bool drivesHoldButton) {
    int i = find(action);
    if (i >= 0) {
        if (drivesHoldButton) actions_[std::size_t(i)].holdButton = true;
        return i;
    }
    actions_.push_back(Action{std::string(action), drivesHoldButton, {}});
    return int(actions_.size()) - 1;
}

void InputBindings::bind(std::string_view action, Binding b) {
    auto& list = actions_[std::size_t(add(action))].bindings;
    if (std::find(list.begin(), list.end(), b) == list.end()) list.push_back(b);
}

void InputBindings::unbind(std::string_view action, Binding b) {
    int i = find(action);
    if (i < 0) return;
    auto& list = actions_[std::size_t(i)].bindings;
    list.erase(std::remove(list.begin(), list.end(), b), list.end());
}

void InputBindings::clear(std::string_view action) {
    int i = find(action);
    if (i >= 0) actions_[std::size_t(i)].bindings.clear();
}

bool InputBindings::active(int i, const Input& input) const {
    if (i < 0 || std::size_t(i) >= actions_.size()) return false;
    for (const Binding& b : actions_[std::size_t(i)].bindings) {
        switch (b.kind) {
        case Binding::Kind::Key: {
            // A key pressed and let go within one frame still counts once.
            Key k = Key(b.code);
            if (k < Key::Count && (input.key(k) || input.keyDown(k))) return true;
            break;
        }
        case Binding::Kind::PadButton: {
            PadButton p = PadButton(b.code);
            if (p < PadButton::Count && (input.padButton(p) || input.padButtonDown(p))) return true;
            break;
        }
        case Binding::Kind::PadAxis: {
            PadAxis a = PadAxis(b.code);
            if (a >= PadAxis::Count) break;
            float v = input.padAxis(a);
            if (b.threshold >= 0.0f ? v >= b.threshold && b.threshold > 0.0f : v <= b.threshold) return true;
            break;
        }
        }
    }
    return false;
}

} // namespace dl
