#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;
struct _SDL_GameController;

namespace dl {

class Input;
enum class Key : std::uint8_t;

// Turns SDL events into the engine's input: keys, the mouse as one touch,
// real touches, and game controllers (plugged in or out at any time) with the
// controller's back button acting as the back key. Named actions and hold
// buttons come from the engine's bindings table, not from here.
class SdlInput {
  public:
    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Starts the controller subsystem and opens the controllers already attached.
    void open(SDL_Window* window);
    // Adds the controller mappings of a user's gamecontrollerdb.txt (SDL's
    // format) before controllers are opened. Returns how many were added, 0
    // when there is no such file, -1 when SDL refused it (logged).
    int loadControllerMappings(const std::string& path);
    void close();

    // Feeds one event into `input`.
    void handle(const SDL_Event& e, Input& input);
    // Lets go of everything held (focus lost), so no key stays stuck down.
    void releaseAll(Input& input);

    int controllerCount() const { return int(pads_.size()); }
    static Key keyFromSdl(std::int32_t keycode);

  private:
    struct Finger {
        std::int64_t sdlId;
        int id;
    };
    struct Pad {
        std::int32_t instance = -1;
        _SDL_GameController* controller = nullptr;
        // From the events, so a press and release between two frames is not lost.
        std::array<bool, 14> buttons{};
        std::array<float, 6> axes{};
    };
    void toBottomLeft(float x, float y, bool normalised, float& ox, float& oy) const;
    void combinePads(Input& input);
    Pad* pad(std::int32_t instance);
    int fingerId(std::int64_t sdlId, bool create);

    SDL_Window* window_ = nullptr;
    bool controllersHere_ = false;
    std::vector<Pad> pads_;
    std::vector<Finger> fingers_;
    bool keyboardEscape_ = false;
    bool mouseDown_ = false;
    bool focused_ = true;
    bool minimised_ = false;
};

} // namespace dl
