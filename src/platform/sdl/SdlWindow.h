#pragma once
#include <cstdint>
#include <functional>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace dl {

struct WindowOptions {
    std::string title = "Dustline";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    bool hidden = false; // for tests and benchmarks that only read pixels back
    double framesPerSecond = 60.0;
    // Called once SDL's video is up, before the window and its context. SDL
    // may start a helper process while its video comes up (the desktop bus);
    // threads started only after that cannot hold a lock the helper needs
    // before it runs, which hangs it under the address sanitizer's allocator.
    std::function<void()> onVideoReady;
};

// The SDL2 window with its OpenGL 3.3 core context. The window paces frames
// itself, so the game runs at 60 per second on any display; vsync (off unless
// the settings ask) only keeps each swap off the middle of a refresh.
class SdlWindow {
  public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False with one line in error() when there is no display or no GL 3.3.
    bool open(const WindowOptions& options = {});
    void close();
    bool isOpen() const { return window_ != nullptr; }
    const std::string& error() const { return error_; }

    // Handles quit and resize itself and hands every event to `handler`.
    // Returns false once the user asked to close the window.
    bool processEvents(const std::function<void(const SDL_Event&)>& handler = {});
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

    void swap();
    // Sleeps, then spins, until the next frame is due; returns the seconds
    // since the previous frame began.
    double pace();

    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }
    // True once after the drawable size changed.
    bool consumeResized();

    void setFullscreen(bool on);
    // The windowed size in screen points; left alone while in full screen.
    void setWindowSize(int width, int height);
    // Waits for the display's refresh at each swap; the window's own pacing stays.
    void setVsync(bool on);
    bool vsync() const { return vsync_; }
    bool minimised() const;
    bool fullscreen() const { return fullscreen_; }
    void setKeepAwake(bool on);
    bool keepAwake() const { return keepAwake_; }
    void minimise();
    void setTitle(const std::string& title);

    SDL_Window* handle() const { return window_; }
    void* glContext() const { return context_; }

    // A short description of the GL driver, for logs.
    std::string rendererInfo() const;

  private:
    void updateDrawableSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string error_;
    bool quit_ = false;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool keepAwake_ = false;
    bool resized_ = false;
    bool sdlInitHere_ = false;
    int drawW_ = 0, drawH_ = 0;
    std::uint64_t period_ = 0; // performance-counter ticks per frame
    std::uint64_t nextFrame_ = 0;
    std::uint64_t lastFrame_ = 0;
};

} // namespace dl
