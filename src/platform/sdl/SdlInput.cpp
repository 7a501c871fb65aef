/*
 * Translates SDL events into calls on the engine's Input, with handle() as the entry. Keys and the
 * mouse go to Input directly, fingers are first given small ids, and a controller event changes
 * the stored state of one pad before combinePads() folds the pads into a single one. Escape has
 * two sources, the keyboard and the controller's Back button, so both paths work out its state
 * from keyboardEscape_ and Back together. Losing focus or being minimised goes through
 * releaseAll(), which clears the stored state as well as Input's.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace dl {

namespace {

// Stick and trigger travel that counts as rest, so a worn stick does not steer.
constexpr float kDeadZone = 0.15f;

struct PadMap {
    SDL_GameControllerButton sdl;
    PadButton pad;
};
// combinePads() walks this table, so a controller button without a row here never reaches Input.
// The order of rows does not matter, since state is indexed by the PadButton value.
constexpr PadMap kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_X, PadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightStick},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DPadRight},
};
struct AxisMap {
    SDL_GameControllerAxis sdl;
    PadAxis pad;
};
constexpr AxisMap kPadAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, PadAxis::LeftX},
    {SDL_CONTROLLER_AXIS_LEFTY, PadAxis::LeftY},
    {SDL_CONTROLLER_AXIS_RIGHTX, PadAxis::RightX},
    {SDL_CONTROLLER_AXIS_RIGHTY, PadAxis::RightY},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, PadAxis::LeftTrigger},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, PadAxis::RightTrigger},
};

// The header writes the sizes of the Pad arrays as plain numbers, and the arrays are indexed by
// enum value. A new enumerator would index past their end, so it has to stop the build here.
static_assert(std::size_t(PadButton::Count) == 14 && std::size_t(PadAxis::Count) == 6, "SdlInput::Pad sizes");

} // namespace

SdlInput::~SdlInput() {
    close();
}

// The window is kept even when controller support fails, so keyboard, mouse and touch still work.
void SdlInput::open(SDL_Window* window) {
    window_ = window;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            log().info("input: no game controller support ({})", SDL_GetError());
            return;
        }
        // Remembers that the subsystem was started here, so close() does not shut down one that
        // somebody else started.
        controllersHere_ = true;
    }
    // Controllers already plugged in arrive as "device added" events too.
}

// May run before open(): it starts the controller subsystem itself if needed, and open() then
// finds it running. A path that is missing or not a regular file counts as no mappings, without an
// exception.
int SdlInput::loadControllerMappings(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return -1;
        controllersHere_ = true;
    }
    int n = SDL_GameControllerAddMappingsFromFile(path.c_str());
    if (n < 0)
        log().warn("input: the controller mappings in {} cannot be read: {}", path, SDL_GetError());
    else
        log().info("input: {} controller mapping(s) from {}", n, path);
    return n;
}

// Controllers are closed while their subsystem is still up. The list and flags are reset, so a
// second call, such as the destructor's after an explicit close, does nothing more.
void SdlInput::close() {
    for (auto& p : pads_)
        SDL_GameControllerClose(p.controller);
    pads_.clear();
    if (controllersHere_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    controllersHere_ = false;
    window_ = nullptr;
}

// The three range checks need letters, digits and function keys to be consecutive in Key as they
// are in SDL: SDLK_c is 2 past SDLK_a, so it becomes Key::A + 2. Keys with no match give
// Key::None, which handle() drops.
Key SdlInput::keyFromSdl(std::int32_t k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_AC_BACK:
        return Key::Escape; // a phone's back key
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_RSHIFT:
        return Key::RightShift;
    case SDLK_LCTRL:
        return Key::LeftCtrl;
    case SDLK_RCTRL:
        return Key::RightCtrl;
    default:
        return Key::None;
    }
}

// SDL counts y from the top and the game from the bottom, so y is flipped. With an 800x600 window
// and a 1600x1200 drawable, the mouse at (100, 50) becomes (200, 1100), and a normalised finger at
// (0.25, 0.25) becomes (400, 900).
void SdlInput::toBottomLeft(float x, float y, bool normalised, float& ox, float& oy) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    if (window_) {
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
    }
    if (normalised) {
        ox = x * float(dw);
        oy = (1.0f - y) * float(dh);
        return;
    }
    // Mouse positions are window points; the game works in drawable pixels.
    float sx = ww > 0 ? float(dw) / float(ww) : 1.0f;
    float sy = wh > 0 ? float(dh) / float(wh) : 1.0f;
    ox = x * sx;
    oy = float(dh) - y * sy;
}

// Gives the engine's id for an SDL finger. Without create, an unknown finger gives -1, which lets
// handle() ignore a finger that releaseAll() has already forgotten.
int SdlInput::fingerId(std::int64_t sdlId, bool create) {
    for (const auto& f : fingers_)
        if (f.sdlId == sdlId) return f.id;
    if (!create) return -1;
    // Small ids, clear of the mouse's, reused once a finger lifts.
    int id = 1;
    // Takes the lowest free id: with 1 and 3 in use, the new finger gets 2.
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; }))
        ++id;
    fingers_.push_back(Finger{sdlId, id});
    return id;
}

// The result points into pads_, so it must not be kept across a connect or disconnect. Null means
// the controller is not open here.
SdlInput::Pad* SdlInput::pad(std::int32_t instance) {
    for (auto& p : pads_)
        if (p.instance == instance) return &p;
    return nullptr;
}

// A button is held if any pad holds it, and an axis takes the value furthest from rest: -0.6 and
// 0.3 give -0.6. With no pads everything falls back to released and zero. Buttons are written
// before Escape because that last line reads Back from Input.
void SdlInput::combinePads(Input& in) {
    for (const auto& m : kPadButtons) {
        bool held = false;
        for (const auto& p : pads_)
            held = held || p.buttons[std::size_t(m.pad)];
        in.setPadButton(m.pad, held);
    }
    for (const auto& m : kPadAxes) {
        float best = 0.0f;
        for (const auto& p : pads_)
            if (std::fabs(p.axes[std::size_t(m.pad)]) > std::fabs(best)) best = p.axes[std::size_t(m.pad)];
        // The dead zone cuts without rescaling: 0.14 becomes 0, while 0.16 stays 0.16.
        in.setPadAxis(m.pad, std::fabs(best) < kDeadZone ? 0.0f : best);
    }
    in.setPadCount(int(pads_.size()));
    // The controller's back button is the back key too.
    in.setKey(Key::Escape, keyboardEscape_ || in.padButton(PadButton::Back));
}

void SdlInput::handle(const SDL_Event& e, Input& in) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) return;
        Key k = keyFromSdl(e.key.keysym.sym);
        if (k == Key::None) return;
        bool down = e.type == SDL_KEYDOWN;
        if (k == Key::Escape) {
            keyboardEscape_ = down;
            // Letting go of Escape on the keyboard must not release it while a controller still
            // holds Back.
            in.setKey(k, down || in.padButton(PadButton::Back));
        } else {
            in.setKey(k, down);
        }
        return;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) return; // real touches come as finger events
        float x, y;
        toBottomLeft(float(e.motion.x), float(e.motion.y), false, x, y);
        // Motion with the button held is a drag of the mouse touch; otherwise it only moves the
        // hover position.
        if (mouseDown_)
            in.setPointer(true, Vec2(x, y));
        else
            in.setPointerHover(true, Vec2(x, y));
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        float x, y;
        toBottomLeft(float(e.button.x), float(e.button.y), false, x, y);
        mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
        in.setPointer(mouseDown_, Vec2(x, y));
        return;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) in.setPointerHover(false, in.pointerPosition());
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            releaseAll(in);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimised_ = true;
            releaseAll(in);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            minimised_ = false;
            break;
        default:
            break;
        }
        // Focus and visibility change through separate events, so a window restored without
        // keyboard focus still counts as unfocused.
        in.setFocus(focused_ && !minimised_);
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Only a landing may create an id; motion or lifting of an unknown finger is dropped.
        int id = fingerId(std::int64_t(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
        if (id < 0) return;
        float x, y;
        toBottomLeft(e.tfinger.x, e.tfinger.y, true, x, y);
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        // A finger that moves in the frame it landed still reports its landing.
        for (int i = 0; i < in.touchCount(); ++i)
            if (in.touch(i).id == id && in.touch(i).phase == TouchPhase::Began && phase == TouchPhase::Moved)
                phase = TouchPhase::Began;
        in.addTouch(Touch{id, phase, Vec2(x, y)});
        // The id is freed only after the Ended touch has been reported with it.
        if (e.type == SDL_FINGERUP)
            fingers_.erase(
                std::remove_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; }),
                fingers_.end());
        return;
    }
    case SDL_CONTROLLERDEVICEADDED: {
        // For this event, which is a device index; the later controller events carry the instance
        // id, so that is what gets stored.
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) {
            log().warn("input: controller {} cannot be opened: {}", e.cdevice.which, SDL_GetError());
            return;
        }
        SDL_JoystickID inst = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        for (const auto& p : pads_)
            if (p.instance == inst) {
                SDL_GameControllerClose(c); // already open: SDL opened it twice
                return;
            }
        Pad p;
        p.instance = inst;
        p.controller = c;
        // Buttons already down at connection count at once. Axes stay at zero until their first
        // motion event.
        for (const auto& m : kPadButtons)
            p.buttons[std::size_t(m.pad)] = SDL_GameControllerGetButton(c, m.sdl) != 0;
        pads_.push_back(p);
        log().info("input: controller connected: {}",
                   SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
        combinePads(in);
        return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        for (auto it = pads_.begin(); it != pads_.end(); ++it)
            if (it->instance == e.cdevice.which) {
                SDL_GameControllerClose(it->controller);
                pads_.erase(it);
                log().info("input: controller disconnected");
                break;
            }
        // Folding again without the lost pad releases whatever it was holding.
        combinePads(in);
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Pad* p = pad(e.cbutton.which);
        if (!p) return;
        for (const auto& m : kPadButtons)
            if (m.sdl == e.cbutton.button)
                p->buttons[std::size_t(m.pad)] = e.type == SDL_CONTROLLERBUTTONDOWN;
        combinePads(in);
        return;
    }
    case SDL_CONTROLLERAXISMOTION: {
        Pad* p = pad(e.caxis.which);
        if (!p) return;
        // SDL's range is lopsided: -32768 / 32767 falls just below -1, hence the clamp.
        for (const auto& m : kPadAxes)
            if (m.sdl == e.caxis.axis)
                p->axes[std::size_t(m.pad)] = std::clamp(float(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
        combinePads(in);
        return;
    }
    default:
        return;
    }
}

// Local state is cleared along with Input's, and combinePads() comes last so that it works out
// Escape and the pad values from the cleared state.
void SdlInput::releaseAll(Input& in) {
    for (int k = 1; k < int(Key::Count); ++k)
        in.setKey(Key(k), false);
    keyboardEscape_ = false;
    if (mouseDown_) {
        mouseDown_ = false;
        in.setPointer(false, in.pointerPosition());
    }
    for (int i = 0; i < in.touchCount(); ++i)
        if (in.touch(i).id != Input::kMouseId) {
            Touch t = in.touch(i);
            t.phase = TouchPhase::Canceled;
            in.addTouch(t);
        }
    // Fingers still on the screen are forgotten, so their later motion is ignored until they land
    // again.
    fingers_.clear();
    // The pads stay open. A button still held counts as released until its next event.
    for (auto& p : pads_) {
        p.buttons.fill(false);
        p.axes.fill(0.0f);
    }
    combinePads(in);
}

} // namespace dl
