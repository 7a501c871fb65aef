/*
 * Holds the input state game code reads during a frame: keys, touches and named hold buttons. A
 * backend calls beginFrame() first, which drops last frame's edges and finished touches, and then
 * writes new state through the setters; calling it after them would wipe the presses they just
 * recorded. Held keys, hold buttons and unfinished touches carry over from frame to frame, and the
 * mouse is fed into the same touch list as fingers.
 */
#include "engine/Input.h"

#include <algorithm>

namespace dl {

namespace {
struct KeyName {
    Key key;
    const char* name;
};
// Both name lookups scan this table, so a key without a row here has no name and cannot be found
// by one.
constexpr KeyName kNames[] = {
    {Key::Escape, "Escape"}, {Key::Enter, "Enter"}, {Key::Space, "Space"}, {Key::Tab, "Tab"},
    {Key::Backspace, "Backspace"}, {Key::Left, "Left"}, {Key::Right, "Right"}, {Key::Up, "Up"},
    {Key::Down, "Down"}, {Key::LeftShift, "LeftShift"}, {Key::RightShift, "RightShift"},
    {Key::LeftCtrl, "LeftCtrl"}, {Key::RightCtrl, "RightCtrl"},
    {Key::A, "A"}, {Key::B, "B"}, {Key::C, "C"}, {Key::D, "D"}, {Key::E, "E"}, {Key::F, "F"}, {Key::G, "G"},
    {Key::H, "H"}, {Key::I, "I"}, {Key::J, "J"}, {Key::K, "K"}, {Key::L, "L"}, {Key::M, "M"}, {Key::N, "N"},
    {Key::O, "O"}, {Key::P, "P"}, {Key::Q, "Q"}, {Key::R, "R"}, {Key::S, "S"}, {Key::T, "T"}, {Key::U, "U"},
    {Key::V, "V"}, {Key::W, "W"}, {Key::X, "X"}, {Key::Y, "Y"}, {Key::Z, "Z"},
    {Key::Num0, "Num0"}, {Key::Num1, "Num1"}, {Key::Num2, "Num2"}, {Key::Num3, "Num3"}, {Key::Num4, "Num4"},
    {Key::Num5, "Num5"}, {Key::Num6, "Num6"}, {Key::Num7, "Num7"}, {Key::Num8, "Num8"}, {Key::Num9, "Num9"},
    {Key::F1, "F1"}, {Key::F2, "F2"}, {Key::F3, "F3"}, {Key::F4, "F4"}, {Key::F5, "F5"}, {Key::F6, "F6"},
    {Key::F7, "F7"}, {Key::F8, "F8"}, {Key::F9, "F9"}, {Key::F10, "F10"}, {Key::F11, "F11"}, {Key::F12, "F12"},
};
} // namespace

// The match is exact and case-sensitive: "escape" yields Key::None.
Key keyFromName(std::string_view name) {
    for (const auto& k : kNames)
        if (name == k.name) return k.key;
    return Key::None;
}

const char* keyName(Key key) {
    for (const auto& k : kNames)
        if (k.key == key) return k.name;
    return "None";
}

// A name that was never set reads as not held.
bool Input::holdButton(std::string_view name) const {
    for (const auto& h : holds_)
        if (h.name == name) return h.held;
    return false;
}

void Input::beginFrame() {
    down_.fill(false);
    up_.fill(false);
    // Ended touches are reported for one frame only.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    // A touch the backend does not report again this frame counts as resting.
    for (auto& t : touches_)
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
}

void Input::setKey(Key k, bool held) {
    auto i = std::size_t(k);
    // Key::Count itself is the first value out of range.
    if (i >= held_.size()) return;
    // Edges need a change of state, so repeated presses of a held key add none; a press and
    // release within one frame sets both edges.
    if (held && !held_[i]) down_[i] = true;
    if (!held && held_[i]) up_[i] = true;
    held_[i] = held;
}

void Input::setTouches(const std::vector<Touch>& touches) {
    touches_.clear();
    for (const auto& t : touches)
        if (touches_.size() < kMaxTouches) touches_.push_back(t);
}

// A known id is overwritten in place, keeping its index; a new one is dropped once kMaxTouches are
// held.
void Input::addTouch(const Touch& t) {
    for (auto& e : touches_)
        if (e.id == t.id) {
            e = t;
            return;
        }
    if (touches_.size() < kMaxTouches) touches_.push_back(t);
}

void Input::setHoldButton(std::string_view name, bool held) {
    for (auto& h : holds_)
        if (h.name == name) {
            h.held = held;
            return;
        }
    holds_.push_back(Hold{std::string(name), held});
}

// Entries stay in the list, so only their state is lost.
void Input::clearHoldButtons() {
    for (auto& h : holds_) h.held = false;
}

void Input::setPointer(bool down, Vec2 pos) {
    constexpr int kMouseId = 100;
    if (down) {
        TouchPhase phase = pointerWasDown_ ? TouchPhase::Moved : TouchPhase::Began;
        // Compares with the position stored last frame to tell resting from moving.
        if (pointerWasDown_)
            for (auto& t : touches_)
                if (t.id == kMouseId && t.position == pos) phase = TouchPhase::Stationary;
        addTouch(Touch{kMouseId, phase, pos});
    } else if (pointerWasDown_) {
        // The ended touch stays readable until the next beginFrame() removes it.
        addTouch(Touch{kMouseId, TouchPhase::Ended, pos});
    }
    pointerWasDown_ = down;
}

} // namespace dl
