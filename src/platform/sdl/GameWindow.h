#pragma once
#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace dl {

class DevOverlay;
class Engine;
class GlRenderer;
class MeshLibrary;
class SdlInput;
class TextureLibrary;
struct RenderFrame;

struct GameWindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool hidden = false;    // tests read pixels back without showing anything
    std::string screenshot; // write frame `frames` here, then stop
    int frames = 60;
    std::string screenshotDir; // where F12 saves
    std::string assetsDir;     // models/ and textures/ for the renderer
    bool sound = true;
    // Writes start-up and frame timings here (JSON) after `frames` frames,
    // then stops; frames run on the fixed clock, unpaced, as a screenshot run.
    std::string timings;
    // Called once the display is up, before the window and its context: the
    // moment to start work on other threads (see WindowOptions).
    std::function<void()> onVideoReady;
};

// The game in a window: the SDL window and its GL renderer, sound, keyboard,
// mouse, touch and controllers, the developer overlay (F1) and screenshots
// (F12), with each frame paced to 60 a second.
class GameWindow {
  public:
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens the window, the renderer and input. False with one line in `error`
    // (no display, no OpenGL 3.3).
    bool open(const GameWindowOptions& options, std::string& error);

    // Gives the game its window-side services before its first scene loads:
    // the wall clock, the screen size, the sound device (or silence, logged
    // once), the UI's textures and window-aware OS links. Chains any
    // beforeFrame hook already set (a sim script) after the window's input.
    void attach(Engine& engine);

    // Runs after the scene is built into a frame and before the UI is added,
    // for anything extra a caller wants drawn.
    std::function<void(Engine&, RenderFrame&)> decorate;

    // Runs frames until the window closes, the game quits or the screenshot is
    // written. 0 on success, 1 when the screenshot could not be written.
    int run(Engine& engine);
    // One frame: the game's frame (which polls the window's events first),
    // drawing, F12, the overlay, the swap and pacing. False once quit was asked.
    bool step(Engine& engine);

    // Watching a replay: the game's input comes from the recording, and the
    // window's keys drive the playback instead: Space pauses, F runs four
    // frames a step, V switches between the game's camera, a free view
    // orbiting the rider (arrow keys turn it, + and - zoom) and a view from
    // above; Escape closes. The game's screen size stays the recorded one.
    void setPlayback(bool on);
    bool playbackPaused() const;
    bool playbackFast() const;
    int playbackView() const; // 0 the game's camera, 1 free orbit, 2 from above

    // Events pushed by tests go through the same path as real ones.
    void pushEvent(const SDL_Event& e);

    GlRenderer& renderer();
    DevOverlay& overlay();
    const RenderFrame& lastFrame() const;
    MeshLibrary& meshes();
    TextureLibrary& textures();
    int width() const;
    int height() const;
    bool soundDevice() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace dl
