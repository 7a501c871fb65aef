#pragma once
#include <string>

namespace dl {

class Engine;
class Preferences;

// The desktop settings kept in the profile (keys in ProfileKeys.h, ranges in
// docs/settings.md). Reading checks every value: one out of its range, of the
// wrong kind or not a flag falls back to its default with one log line, and
// the stored entry is left for the player to change.
struct GameSettings {
    static constexpr int kDefaultWidth = 1280, kDefaultHeight = 720;
    static constexpr int kMinWidth = 640, kMaxWidth = 7680;
    static constexpr int kMinHeight = 360, kMaxHeight = 4320;
    static constexpr int kMinFrameCap = 20, kMaxFrameCap = 60, kDefaultFrameCap = 60;
    // The STEER slider's range.
    static constexpr float kMinTiltSpeed = 0.0015f, kMaxTiltSpeed = 0.006f, kDefaultTiltSpeed = 0.003f;

    int windowWidth = kDefaultWidth;
    int windowHeight = kDefaultHeight;
    bool fullScreen = false;
    bool vsync = false;
    int frameCap = kDefaultFrameCap;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    bool reducedMotion = false;
    bool ghostRider = false; // the level's best run rides along as a ghost
    float tiltSpeed = kDefaultTiltSpeed;

    static GameSettings read(const Preferences& prefs);
    // Writes every setting (not the bindings) and flushes.
    void write(Preferences& prefs) const;
};

// The steering sensitivity ("tiltSpeed") with the same check.
float readTiltSpeed(const Preferences& prefs);

// Reads the settings and the remapped controls and applies them: volumes and
// reduced motion to the engine, controls to its bindings, window mode, vsync
// and frame cap to the display when there is one.
GameSettings applyStoredSettings(Engine& engine);
// Applies `s` to the running game without storing it.
void applySettings(Engine& engine, const GameSettings& s);

// The controls of every action, from the profile over the defaults; a stored
// list that is unknown or clashes is logged and that action keeps its default.
void loadBindings(Engine& engine);
// Stores one action's controls (both devices) after a rebind; flushes.
void storeBindings(Engine& engine, const std::string& action);
// Back to the default controls, the stored ones removed; flushes.
void resetBindings(Engine& engine);

} // namespace dl
