#pragma once
#include <string>

#include <epoxy/gl.h>

#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"
#include "platform/gl/GlShader.h"

namespace dl {

// The sky behind a camera's scene: one polygon that shades each pixel by the
// direction it looks in (horizon to zenith, then the sun). The camera clears
// to the horizon colour, so the polygon covers only the screen above the
// horizon unless the sun's glow reaches below it in view.
class SkyRenderer {
  public:
    ~SkyRenderer();
    bool init(std::string& error);
    // Draws over the camera's cleared viewport when the frame has a sky;
    // returns draw calls.
    int draw(const RenderFrame& frame, const Mat4& viewProj, const Vec3& cameraPosition);
    // The part of the screen (NDC corners, counter-clockwise) the sky must
    // shade; returns how many corners (0: none).
    static int shadedRegion(const Sky& sky, const Vec3& toSun, const Mat4& invViewProj, const Vec3& camera,
                            Vec2 corners[5]);

  private:
    GlShader shader_;
    GLint uInvViewProj_ = -1, uCamera_ = -1, uHorizon_ = -1, uZenith_ = -1, uSunDir_ = -1, uSunColor_ = -1,
          uSun_ = -1, uCorners_ = -1;
    GLuint vao_ = 0;
};

} // namespace dl
