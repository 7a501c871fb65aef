/*
 * Records raw input from a backend and turns it into what game code reads for one frame. A frame
 * runs beginFrame(), then the backend's setters, then updateActions(). Keys and pad buttons keep
 * the held level apart from the down and up edges, so a press and release within one frame both
 * stay visible until the next beginFrame(). The mouse travels through the touch list under
 * kMouseId, while bindings feed both the named actions and the hold buttons. A capture silences
 * the named actions, yet the raw state goes on being recorded.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace dl {

namespace {
struct KeyName {
    Key key;
    const char* name;
};
// Both look-ups scan this table. Key::None has no row and comes from their fallbacks.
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

// The match is exact and case-sensitive: "Left" is found, "left" gives Key::None.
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

bool Input::holdButton(std::string_view name) const {
    for (const auto& h : holds_)
        if (h.name == name) {
            for (bool b : h.held)
                if (b) return true;
            // setHoldButton() keeps one entry per name, so the first match settles the answer.
            return false;
        }
    return false;
}

// The source indexes the flags directly, so it must be below HoldSource::Count.
bool Input::holdButton(std::string_view name, HoldSource source) const {
    for (const auto& h : holds_)
        if (h.name == name) return h.held[std::size_t(source)];
    return false;
}

// Null for an unknown name, and for an action added since the last updateActions(), which has no
// slot yet; readers take null as idle. The pointer is good only until actions_ is resized.
const Input::ActionState* Input::actionState(std::string_view name) const {
    int i = bindings_.find(name);
    return (i >= 0 && std::size_t(i) < actions_.size()) ? &actions_[std::size_t(i)] : nullptr;
}

void Input::captureControls(bool on, bool everyKey) {
    if (on) {
        captured_ = true;
        // Capturing again before the next frame cancels a release that is still waiting.
        releaseCapture_ = false;
    } else if (captured_) {
        releaseCapture_ = true;
    }
    // Capturing without everyKey while everyKey_ is set lets go of that part alone: the controls
    // stay captured, and everyKey_ drops at the next beginFrame().
    if (on && everyKey) {
        everyKey_ = true;
        releaseEveryKey_ = false;
    } else if (everyKey_) {
        releaseEveryKey_ = true;
    }
}

bool Input::action(std::string_view name) const {
    if (captured_) return false;
    const ActionState* a = actionState(name);
    return a && a->pressed;
}

bool Input::actionHeld(std::string_view name) const {
    if (captured_) return false;
    const ActionState* a = actionState(name);
    if (a && a->held) return true;
    // The fallback sees every hold source, so a finger on the screen button makes the action read
    // as held. action() and actionReleased() have no such fallback and report edges from bindings
    // only.
    int i = bindings_.find(name);
    return i >= 0 && bindings_.drivesHoldButton(i) && holdButton(name);
}

bool Input::actionReleased(std::string_view name) const {
    if (captured_) return false;
    const ActionState* a = actionState(name);
    return a && a->released;
}

// Must run once per frame: a second run would find a.held already updated and wipe the pressed and
// released edges.
void Input::updateActions() {
    const int n = bindings_.actionCount();
    if (actions_.size() != std::size_t(n)) actions_.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        ActionState& a = actions_[std::size_t(i)];
        bool held = bindings_.active(i, *this);
        // Edges compare with the previous frame's a.held, so it has to be overwritten last. This
        // tracking goes on during a capture, so a key still down when the capture ends is not
        // taken for a new press.
        a.pressed = held && !a.held;
        a.released = !held && a.held;
        a.held = held;
        if (bindings_.drivesHoldButton(i))
            setHoldButton(bindings_.actionName(i), held && !captured_, HoldSource::Bindings);
    }
}

void Input::setPadButton(PadButton b, bool held) {
    auto i = std::size_t(b);
    if (i >= padHeld_.size()) return;
    // Edges are set only on a real change, so repeated reports of a held button give no second
    // press.
    if (held && !padHeld_[i]) padDown_[i] = true;
    if (!held && padHeld_[i]) padUp_[i] = true;
    padHeld_[i] = held;
}

void Input::beginFrame() {
    // Only here does a capture end, so the whole frame that asked for the release still reads as
    // captured.
    if (releaseCapture_) captured_ = releaseCapture_ = false;
    if (releaseEveryKey_) everyKey_ = releaseEveryKey_ = false;
    down_.fill(false);
    up_.fill(false);
    padDown_.fill(false);
    padUp_.fill(false);
    // Ended touches are reported for one frame only.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (auto& t : touches_)
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
    // Second half of a click that began and ended in one frame. It has to follow the removal of
    // ended touches above, or the release would vanish before the game saw it.
    if (pointerUpPending_) {
        pointerUpPending_ = false;
        for (auto& t : touches_)
            if (t.id == kMouseId) t.phase = TouchPhase::Ended;
    }
}

void Input::setKey(Key k, bool held) {
    auto i = std::size_t(k);
    // Key::Count and anything above it has no slot and is ignored.
    if (i >= held_.size()) return;
    if (held && !held_[i]) down_[i] = true;
    if (!held && held_[i]) up_[i] = true;
    held_[i] = held;
}

// Replaces the whole list, a mouse touch included; touches beyond kMaxTouches are dropped.
void Input::setTouches(const std::vector<Touch>& touches) {
    touches_.clear();
    for (const auto& t : touches)
        if (touches_.size() < kMaxTouches) touches_.push_back(t);
}

// Keeps ids unique by overwriting a touch with the same id, which works even when the list is
// full. A new id is dropped once there are kMaxTouches entries.
void Input::addTouch(const Touch& t) {
    for (auto& e : touches_)
        if (e.id == t.id) {
            e = t;
            return;
        }
    if (touches_.size() < kMaxTouches) touches_.push_back(t);
}

void Input::setHoldButton(std::string_view name, bool held, HoldSource source) {
    auto s = std::size_t(source);
    if (s >= std::size_t(HoldSource::Count)) return;
    for (auto& h : holds_)
        if (h.name == name) {
            h.held[s] = held;
            return;
        }
    if (!held) return; // nothing to release; keeps the list to names ever held
    Hold h;
    h.name = std::string(name);
    h.held[s] = true;
    holds_.push_back(std::move(h));
}

void Input::clearHoldButtons() {
    for (auto& h : holds_) h.held.fill(false);
}

// Clearing HoldSource::Bindings lasts only until the next updateActions(), which sets the flag
// again if the key is still down.
void Input::clearHoldButtons(HoldSource source) {
    for (auto& h : holds_) h.held[std::size_t(source)] = false;
}

void Input::setPointer(bool down, Vec2 pos) {
    pointerPresent_ = true;
    pointerPos_ = pos;
    Touch* mouse = nullptr;
    for (auto& t : touches_)
        if (t.id == kMouseId) mouse = &t;
    if (down) {
        // Pressing again before the delayed release is delivered cancels it, and the touch carries
        // on as one press.
        pointerUpPending_ = false;
        if (mouse && mouse->phase != TouchPhase::Ended && mouse->phase != TouchPhase::Canceled) {
            // A press seen this frame stays a press, however far it moved since.
            if (mouse->phase != TouchPhase::Began && mouse->position != pos) mouse->phase = TouchPhase::Moved;
            mouse->position = pos;
        } else {
            addTouch(Touch{kMouseId, TouchPhase::Began, pos});
        }
    } else if (pointerWasDown_) {
        if (mouse && mouse->phase == TouchPhase::Began) {
            // Pressed and released within one frame: the game sees the press
            // now and the release next frame, so a quick click still counts.
            mouse->position = pos;
            pointerUpPending_ = true;
        } else {
            // Adds the ended touch even if setTouches() or clearTouches() dropped the mouse entry
            // meanwhile, so a press still gets its end.
            addTouch(Touch{kMouseId, TouchPhase::Ended, pos});
        }
    }
    pointerWasDown_ = down;
}

} // namespace dl
