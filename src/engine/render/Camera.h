#pragma once
#include <string>

#include "engine/core/Component.h"

namespace dl {

class TextureLibrary;

// A view of the scene. Cameras draw in depth order (lowest first) into their
// viewport, a rectangle of the screen in fractions with the origin at the
// bottom-left corner.
class Camera : public Component {
  public:
    float fieldOfView = 60.0f; // vertical, degrees
    // Degrees drawn on top of fieldOfView by effects (the widening at speed),
    // so whatever sets the view keeps its own value.
    float fieldOfViewBoost = 0.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    std::string clearFlags = "color"; // "color" | "depth" | "nothing"
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    Vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f}; // x, y, width, height
    int cullingMask = -1;                  // bit per layer
    // Name of a render-target texture (assets/textures, "renderTarget": true)
    // to draw into instead of the window; empty for the window. Materials and
    // UI images show it by that texture name. The viewport is then a part of
    // the target.
    std::string targetTexture;
    // Left and right swapped, as a mirror shows what lies behind.
    bool flipHorizontal = false;

    // The target's library id, looked up once per library; -1 when none.
    int targetId(const TextureLibrary& textures);

    // Pixels from the bottom-left corner of a screen of that size, and the
    // distance in front of the camera as z (negative: behind it).
    Vec3 worldToScreenPoint(const Vec3& world, int screenWidth, int screenHeight) const;

  private:
    const void* targetLib_ = nullptr;
    std::string targetName_; // the name targetId_ was found for
    int targetId_ = -1;
};

} // namespace dl
