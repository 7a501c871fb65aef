#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputBindings.h"

namespace dl {

enum class Key : std::uint8_t {
    None,
    Escape, Enter, Space, Tab, Backspace,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftCtrl, RightCtrl,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// "Escape", "Left", "A", "Num1", "F12"; Key::None when unknown.
Key keyFromName(std::string_view name);
const char* keyName(Key k);

// Game controller buttons and axes, after the usual layout: A at the bottom
// of the face buttons, X on the left.
enum class PadButton : std::uint8_t {
    A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, LeftStick, RightStick,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    Count
};
enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// Who holds a hold button. Each source writes only its own flag, so a key
// release does not let go of a finger still on the on-screen button.
enum class HoldSource : std::uint8_t {
    Direct,   // scripts, the autopilot and game code
    Screen,   // on-screen hold buttons
    Bindings, // keys and controllers through InputBindings
    Count
};

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    // Pixels with the origin at the bottom-left corner, as touch screens report them.
    Vec2 position{0.0f};
};

// Input as game code reads it for the current frame. A platform backend (SDL,
// or the scripted headless one) writes it at the start of each frame.
class Input {
public:
    static constexpr int kMaxTouches = 10;
    static constexpr int kMouseId = 100; // the touch id the mouse reports as

    // Reading.
    int touchCount() const { return int(touches_.size()); }
    const Touch& touch(int i) const { return touches_[std::size_t(i)]; }
    bool key(Key k) const { return held_[std::size_t(k)]; }
    bool keyDown(Key k) const { return down_[std::size_t(k)]; }
    bool keyUp(Key k) const { return up_[std::size_t(k)]; }
    bool backPressed() const { return !captured_ && keyDown(Key::Escape); }
    // The on-screen hold buttons ("LeftButton", "RightButton") and anything mapped to them.
    bool holdButton(std::string_view name) const;
    bool holdButton(std::string_view name, HoldSource source) const;

    // Named actions of the bindings table: pressed this frame, held, released this frame.
    // Actions named after a hold button also read as held while that button is held.
    bool action(std::string_view name) const;
    bool actionHeld(std::string_view name) const;
    bool actionReleased(std::string_view name) const;
    InputBindings& bindings() { return bindings_; }
    const InputBindings& bindings() const { return bindings_; }

    // A settings panel that takes the keyboard and controller (to rebind a
    // control, or while it is open) captures them: named actions and the back
    // key then read as idle for everyone else, while key(), keyDown() and the
    // pad reads still see everything. Letting go takes effect at the next
    // frame, so the key that ended the capture does not act twice.
    // `everyKey` is for a rebind waiting for any key: keyboard focus and other
    // key readers that honour it stay quiet too (MenuFocus does).
    void captureControls(bool on, bool everyKey = false);
    bool controlsCaptured() const { return captured_; }
    bool everyKeyCaptured() const { return everyKey_; }

    // False while the window is out of focus or minimised; headless runs always have it.
    bool hasFocus() const { return focus_; }
    void setFocus(bool on) { focus_ = on; }

    // Game controllers, all connected ones combined.
    bool padButton(PadButton b) const { return padHeld_[std::size_t(b)]; }
    bool padButtonDown(PadButton b) const { return padDown_[std::size_t(b)]; }
    bool padButtonUp(PadButton b) const { return padUp_[std::size_t(b)]; }
    float padAxis(PadAxis a) const { return padAxes_[std::size_t(a)]; }
    int padCount() const { return padCount_; }

    // Where the mouse is, pressed or not (bottom-left origin); false when it is outside the window.
    bool pointerPresent() const { return pointerPresent_; }
    Vec2 pointerPosition() const { return pointerPos_; }

    // Writing, by backends.
    void beginFrame();                       // clears the per-frame edges
    void setKey(Key k, bool held);
    void setTouches(const std::vector<Touch>& touches);
    void addTouch(const Touch& t);
    void clearTouches() { touches_.clear(); }
    void setHoldButton(std::string_view name, bool held) { setHoldButton(name, held, HoldSource::Direct); }
    void setHoldButton(std::string_view name, bool held, HoldSource source);
    void clearHoldButtons();                 // every source
    void clearHoldButtons(HoldSource source);
    void setPadButton(PadButton b, bool held);
    void setPadAxis(PadAxis a, float value) { padAxes_[std::size_t(a)] = value; }
    void setPadCount(int n) { padCount_ = n; }
    void setPointerHover(bool present, Vec2 positionBottomLeft) {
        pointerPresent_ = present;
        pointerPos_ = positionBottomLeft;
    }
    // Turns this frame's keys and buttons into action states and binding-held
    // hold buttons; the engine calls it once the backends have written the frame.
    void updateActions();

    // The mouse as one touch: the platform calls this with the button state.
    void setPointer(bool down, Vec2 positionBottomLeft);

private:
    std::vector<Touch> touches_;
    std::array<bool, std::size_t(Key::Count)> held_{};
    std::array<bool, std::size_t(Key::Count)> down_{};
    std::array<bool, std::size_t(Key::Count)> up_{};
    struct Hold {
        std::string name;
        std::array<bool, std::size_t(HoldSource::Count)> held{};
    };
    std::vector<Hold> holds_;
    bool pointerWasDown_ = false;
    bool pointerUpPending_ = false;
    bool pointerPresent_ = false;
    Vec2 pointerPos_{0.0f};

    std::array<bool, std::size_t(PadButton::Count)> padHeld_{};
    std::array<bool, std::size_t(PadButton::Count)> padDown_{};
    std::array<bool, std::size_t(PadButton::Count)> padUp_{};
    std::array<float, std::size_t(PadAxis::Count)> padAxes_{};
    int padCount_ = 0;

    bool captured_ = false;
    bool releaseCapture_ = false;
    bool everyKey_ = false;
    bool releaseEveryKey_ = false;
    bool focus_ = true;

    InputBindings bindings_;
    struct ActionState {
        bool held = false, pressed = false, released = false;
    };
    std::vector<ActionState> actions_; // by bindings_ index
    const ActionState* actionState(std::string_view name) const;
};

} // namespace dl
