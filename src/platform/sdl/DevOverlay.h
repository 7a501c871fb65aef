#pragma once
#include "engine/core/Ref.h"

union SDL_Event;
struct SDL_Window;

namespace dl {

class Engine;
class GameObject;
class Component;

// What the windowed loop measured for the last frame.
struct FrameTimes {
    double frameMs = 0.0;  // whole frame, pacing excluded
    double updateMs = 0.0; // the engine's frame: input, physics, scripts
    double renderMs = 0.0; // building and drawing the frame
    int drawCalls = 0;
};

// The developer overlay (F1): the object tree with active flags, the selected
// object's components and their reflected fields (editable), the time scale,
// and frame times. Built on Dear ImGui's SDL2 and OpenGL 3 backends.
class DevOverlay {
  public:
    DevOverlay() = default;
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    // Remembers the window; ImGui starts (font, GL objects) the first time
    // the overlay is shown, so a game that never opens it does not pay for it.
    bool init(SDL_Window* window, void* glContext);
    void shutdown();

    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    void toggle() { visible_ = !visible_; }
    // The object the inspector shows.
    void select(GameObject* o) { selected_.reset(o); }
    GameObject* selected() const { return selected_.get(); }

    // Hands the event to ImGui; true when the overlay takes it and the game should not see it.
    bool handleEvent(const SDL_Event& e);
    // Draws over the finished frame (before the swap) when visible.
    void draw(Engine& engine, const FrameTimes& times);

  private:
    // Needs the window's current GL context; false when ImGui cannot start.
    bool start();
    void drawTree(GameObject* o);
    void drawInspector(Engine& engine);
    void drawComponent(Component* c, int index);

    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool ready_ = false;
    bool failed_ = false;
    bool visible_ = false;
    Ref<GameObject> selected_;
    double smoothFrameMs_ = 0.0;
};

} // namespace dl
