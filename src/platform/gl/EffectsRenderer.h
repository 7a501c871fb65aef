#pragma once
#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/RenderFrame.h"
#include "platform/gl/GlCommon.h"
#include "platform/gl/GlShader.h"
#include "platform/gl/StreamBuffer.h"

namespace dl {

// Ground shadows, particles, billboards and lines: camera-facing quads built
// on the CPU each pass and drawn from one stream buffer in up to four calls.
class EffectsRenderer {
  public:
    bool init(std::string& error);
    // Builds this camera's quads; call before the draws below.
    void build(const RenderFrame& frame, const CameraPass& cam);
    void setCommon(const RenderFrame& frame, const CameraPass& cam);
    int drawShadows();
    int drawBlended();  // lines and smoke-like particles
    int drawAdditive(); // glowing particles and billboards

  private:
    struct Vertex {
        Vec3 pos;
        Vec2 local;
        std::uint32_t color;
        Vec2 params; // mode, softness
    };
    struct Span {
        GLint first = 0;
        GLsizei count = 0;
    };
    void quad(const Vec3& c, const Vec3& ax, const Vec3& ay, std::uint32_t color, float mode, float param);
    int drawSpan(const Span& s);
    static void bindLayout();

    GlShader shader_;
    GLint uViewProj_ = -1, uCamPos_ = -1, uFog_ = -1, uFogColor_ = -1;
    GLuint vao_ = 0, ebo_ = 0;
    StreamBuffer vbo_;
    std::size_t eboQuads_ = 0;
    std::vector<Vertex> verts_;
    std::vector<std::uint32_t> quadIndices_;
    Span shadows_, blended_, additive_;
};

} // namespace dl
