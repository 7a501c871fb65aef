#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace dl {

// Packs a colour (components 0..1) as RGBA8, red in the lowest byte.
std::uint32_t packColor(const Color& c);
Color unpackColor(std::uint32_t rgba);

struct Vertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec2 uv{0.0f};
    std::uint32_t color = 0xffffffffu; // RGBA8
};

// Triangle mesh in the scene frame. Triangles wind so that cross(b - a, c - a)
// points out of the surface; the renderer accounts for the left-handed frame.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};

    bool empty() const { return indices.empty(); }
    std::size_t triangleCount() const { return indices.size() / 3; }
    void computeBounds();
    Vec3 boundsCentre() const { return (boundsMin + boundsMax) * 0.5f; }
    float boundsRadius() const { return glm::length(boundsMax - boundsMin) * 0.5f; }

    // Appends `other` moved by `transform`, its vertex colours multiplied by `tint`.
    // Bounds are left to computeBounds(), so long merges stay linear.
    void append(const MeshData& other, const Mat4& transform, const Color& tint = Color(1.0f));
    // Turns every triangle to agree with its vertices' normals.
    void orientTriangles();
    void setColor(const Color& c);

    // Unit primitives, centred on the origin (see docs/model-format.md for sizes).
    // Kept coarse: a software rasteriser shades every vertex on the main thread.
    static MeshData box();
    static MeshData cylinder(int segments = 10);
    static MeshData cone(int segments = 10);
    static MeshData sphere(int segments = 10, int rings = 7);
    static MeshData capsule(int segments = 10, int rings = 6);
    static MeshData wedge();
    static MeshData plane();
    static MeshData quad();
    static MeshData torus(int segments = 14, int sides = 6);
    static MeshData rock(std::uint32_t seed = 1);
    // A cube with its edges and corners cut at `bevel` of its side.
    static MeshData bevelBox(float bevel = 0.14f);
    // A tyre around y: a rounded tread at radius 0.5, y from -1 to 1 as the cylinder.
    static MeshData tyre(int segments = 14);

    // The primitive of that name; false (and `out` untouched) when unknown.
    static bool primitive(std::string_view name, MeshData& out);
    static const std::vector<std::string_view>& primitiveNames();
};

} // namespace dl
