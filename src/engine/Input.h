#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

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

    // Reading.
    int touchCount() const { return int(touches_.size()); }
    const Touch& touch(int i) const { return touches_[std::size_t(i)]; }
    bool key(Key k) const { return held_[std::size_t(k)]; }
    bool keyDown(Key k) const { return down_[std::size_t(k)]; }
    bool keyUp(Key k) const { return up_[std::size_t(k)]; }
    bool backPressed() const { return keyDown(Key::Escape); }
    // The on-screen hold buttons ("LeftButton", "RightButton") and anything mapped to them.
    bool holdButton(std::string_view name) const;

    // Writing, by backends.
    void beginFrame();                       // clears the per-frame edges
    void setKey(Key k, bool held);
    void setTouches(const std::vector<Touch>& touches);
    void addTouch(const Touch& t);
    void clearTouches() { touches_.clear(); }
    void setHoldButton(std::string_view name, bool held);
    void clearHoldButtons();

    // The mouse as one touch: the platform calls this with the button state.
    void setPointer(bool down, Vec2 positionBottomLeft);

private:
    std::vector<Touch> touches_;
    std::array<bool, std::size_t(Key::Count)> held_{};
    std::array<bool, std::size_t(Key::Count)> down_{};
    std::array<bool, std::size_t(Key::Count)> up_{};
    struct Hold {
        std::string name;
        bool held = false;
    };
    std::vector<Hold> holds_;
    bool pointerWasDown_ = false;
};

} // namespace dl
