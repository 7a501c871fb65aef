#pragma once

namespace dl {

// The player's settings that the engine honours by itself. The game fills
// them from the profile (src/profile/GameSettings.h) and changes them at once
// when the player does; nothing here is stored.
struct UserSettings {
    float musicVolume = 1.0f;   // 0..1, sources marked `music`
    float effectsVolume = 1.0f; // 0..1, every other source
    // No camera shake, speed lines or motion blur: effects that move the whole
    // picture are left out for players they make unwell.
    bool reducedMotion = false;
};

} // namespace dl
