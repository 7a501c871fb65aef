/*
 * Owns the SDL window and its OpenGL 3.3 core context, and paces the frames. open() brings up
 * video, window and context in that order, and close() takes down whatever part of that exists, so
 * it also serves open()'s failure paths. updateDrawableSize() records the size in pixels and
 * raises a flag that consumeResized() hands out once. pace() works against a deadline in
 * performance-counter ticks, which open() sets for the first frame.
 */
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <epoxy/gl.h>

namespace dl {

SdlWindow::~SdlWindow() {
    close();
}

// Starts with close(), so calling it on an open window replaces that window. On failure it returns
// false with the reason in error_.
bool SdlWindow::open(const WindowOptions& o) {
    close();
    error_.clear();
    quit_ = false;
    // Without a display SDL quietly falls back to drawing off screen, and the
    // player would get a game nobody can see. Only an explicit SDL_VIDEODRIVER
    // may ask for that.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool forced = asked && *asked;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool displayNamed = (x11 && *x11) || (wayland && *wayland);
    // Retries only when a display is named and video was started here. At most 20 retries, 25 ms
    // apart, add about half a second of waiting.
    for (int attempt = 0;; ++attempt) {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                error_ = std::string("no display: ") + SDL_GetError();
                return false;
            }
            sdlInitHere_ = true;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        bool invisible =
            driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
        if (!invisible || forced) break;
        // A busy X server turns new clients away for a moment (its queue of
        // connections is full); that is worth a few more tries.
        if (!displayNamed || !sdlInitHere_ || attempt >= 20) {
            error_ = displayNamed
                         ? std::string("no display: cannot connect to ") + (x11 && *x11 ? x11 : wayland)
                         : "no display: SDL found no X11 or Wayland display to open a window on";
            close();
            return false;
        }
        // SDL picks its video driver when the subsystem starts, so another try needs a full
        // restart of it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        sdlInitHere_ = false;
        SDL_Delay(25);
    }
    // Runs with video up but before any window exists.
    if (o.onVideoReady) o.onVideoReady();
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                               o.height, flags);
    if (!window_) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error_ = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The version can only be asked with the context current. epoxy gives it as major times ten
    // plus minor, so 21 is reported as 2.1.
    if (epoxy_gl_version() < 33) {
        error_ = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                 std::to_string(epoxy_gl_version() % 10);
        close();
        return false;
    }
    // Pacing is ours; a display's vsync would tie the game to its refresh rate.
    SDL_GL_SetSwapInterval(0);
    fullscreen_ = o.fullscreen;
    updateDrawableSize();
    // Recording the first size may have raised the flag, but the opening size is not a resize.
    resized_ = false;
    // At a billion ticks a second and 60 frames, the period is 16666666 ticks. A rate of zero or
    // less falls back to 60.
    period_ = std::uint64_t(double(SDL_GetPerformanceFrequency()) /
                            (o.framesPerSecond > 0 ? o.framesPerSecond : 60.0));
    lastFrame_ = SDL_GetPerformanceCounter();
    nextFrame_ = lastFrame_ + period_;
    return true;
}

// The context goes before its window, and both go before the video subsystem, which is also needed
// to restore the screen saver. Handles and flags are cleared, so a repeated call is harmless.
void SdlWindow::close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    if (keepAwake_) SDL_EnableScreenSaver();
    keepAwake_ = false;
    if (sdlInitHere_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sdlInitHere_ = false;
}

void SdlWindow::updateDrawableSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // Compares with the last size because one resize may bring several events; only a real change
    // raises the flag.
    if (w != drawW_ || h != drawH_) resized_ = true;
    drawW_ = w;
    drawH_ = h;
}

bool SdlWindow::consumeResized() {
    bool r = resized_;
    resized_ = false;
    return r;
}

// Empties the queue and passes each event on, the quit request included. Once quit has been seen,
// this returns false on every call until open() resets it.
bool SdlWindow::processEvents(const std::function<void(const SDL_Event&)>& handler) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit_ = true;
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
            updateDrawableSize();
        if (handler) handler(e);
    }
    return !quit_;
}

void SdlWindow::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

// Waits for the frame's deadline and returns the seconds since the previous call, or since open()
// for the first one.
double SdlWindow::pace() {
    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (now < nextFrame_) {
        // Sleep while a good margin is left (the scheduler may oversleep by a
        // millisecond or two), then spin for the rest.
        const std::uint64_t margin = freq * 2 / 1000;
        if (nextFrame_ - now > margin) {
            // With 10 ms left, this sleeps 8 ms and leaves 2 ms to the spin below.
            std::uint64_t ms = (nextFrame_ - now - margin) * 1000 / freq;
            if (ms > 0) SDL_Delay(Uint32(ms));
        }
        while ((now = SDL_GetPerformanceCounter()) < nextFrame_) {
        }
        // Steps from the old deadline, not from now, so a small overshoot does not add up over
        // frames.
        nextFrame_ += period_;
    } else {
        // Running late: never race to catch up, just restart the schedule.
        nextFrame_ = now + period_;
    }
    double dt = double(now - lastFrame_) / double(freq);
    lastFrame_ = now;
    return dt;
}

void SdlWindow::setFullscreen(bool on) {
    if (!window_) return;
    // The flag changes only when SDL accepts the switch, so it keeps matching the window after a
    // refusal.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    updateDrawableSize();
}

void SdlWindow::setWindowSize(int width, int height) {
    if (!window_ || width <= 0 || height <= 0) return;
    // In fullscreen the request is dropped, not remembered for the return to a window.
    if (!fullscreen_) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w != width || h != height) SDL_SetWindowSize(window_, width, height);
    }
    updateDrawableSize();
}

void SdlWindow::setVsync(bool on) {
    // The swap interval belongs to the current context, so without one there is nothing to set.
    if (!context_) return;
    // Adaptive vsync first (a late frame tears rather than waits a whole refresh), then plain.
    if (on && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!on) SDL_GL_SetSwapInterval(0);
    vsync_ = on;
}

bool SdlWindow::minimised() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

void SdlWindow::setKeepAwake(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
    // Tells close() whether the screen saver has to be turned back on.
    keepAwake_ = on;
}

void SdlWindow::minimise() {
    if (window_) SDL_MinimizeWindow(window_);
}

void SdlWindow::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

std::string SdlWindow::rendererInfo() const {
    if (!context_) return "no context";
    // glGetString may return null, hence the question marks below.
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(r ? r : "?") + ", OpenGL " + (v ? v : "?");
}

} // namespace dl
