/*
 * Builds basic meshes in code and holds the colour packing, bounds, merging and winding routines
 * that go with them. Each shape function starts with an empty mesh, adds flat faces, discs or a
 * revolved profile, and ends with finish(), which turns triangles to agree with their normals and
 * measures the bounds. Because of that last pass the builders may list corners in either
 * direction, but the normals they give must point the right way. primitive() picks a shape by name
 * and uses its default arguments.
 */
#include "engine/render/MeshData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace dl {

// Red goes in the lowest byte and alpha in the highest; channels are clamped to 0..1 and rounded.
// (1, 0.5, 0, 1) packs to 0xff0080ff.
std::uint32_t packColor(const Color& c) {
    auto b = [](float v) { return std::uint32_t(std::lround(clamp01(v) * 255.0f)); };
    return b(c.x) | (b(c.y) << 8) | (b(c.z) << 16) | (b(c.w) << 24);
}

Color unpackColor(std::uint32_t v) {
    return Color(float(v & 255u), float((v >> 8) & 255u), float((v >> 16) & 255u), float(v >> 24)) / 255.0f;
}

void MeshData::computeBounds() {
    // Without this case an empty mesh would keep the inverted start values set below.
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3(0.0f);
        return;
    }
    // Starting inside out lets the first vertex set both corners. The upper bound starts at -max()
    // because numeric_limits<float>::min() is a tiny positive number.
    boundsMin = Vec3(std::numeric_limits<float>::max());
    boundsMax = Vec3(-std::numeric_limits<float>::max());
    for (const Vertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

// Copies `other` into this mesh, transformed by m. The bounds are not refreshed, so call
// computeBounds() after the last append. `other` must be a different mesh, since growing the
// vector while walking it would invalidate the loop.
void MeshData::append(const MeshData& other, const Mat4& m, const Color& tint) {
    // Taken before any vertex is added; it shifts the incoming indices past the vertices already
    // here.
    const std::uint32_t base = std::uint32_t(vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scaling: doubling x turns (1,
    // 1, 0) into (0.5, 1, 0) before normalising. m must not flatten the mesh, as a singular matrix
    // has no inverse.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    // A mirroring transform turns the winding inside out.
    bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    for (const Vertex& v : other.vertices) {
        Vertex o = v;
        o.position = Vec3(m * Vec4(v.position, 1.0f));
        o.normal = normalizedOrZero(nm * v.normal);
        // The tint multiplies the vertex colour; results above 1 are clamped when packed.
        o.color = packColor(unpackColor(v.color) * tint);
        vertices.push_back(o);
    }
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        std::uint32_t a = base + other.indices[i], b = base + other.indices[i + 1],
                      c = base + other.indices[i + 2];
        if (mirrored) std::swap(b, c);
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
}

// Compares each triangle's geometric normal with the sum of its vertex normals and swaps two
// corners if they disagree. Triangles without area give a dot product of zero and are left alone.
void MeshData::orientTriangles() {
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vertex& a = vertices[indices[i]];
        const Vertex& b = vertices[indices[i + 1]];
        const Vertex& c = vertices[indices[i + 2]];
        Vec3 g = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(g, a.normal + b.normal + c.normal) < 0.0f) std::swap(indices[i + 1], indices[i + 2]);
    }
}

void MeshData::setColor(const Color& c) {
    std::uint32_t p = packColor(c);
    for (Vertex& v : vertices)
        v.color = p;
}

namespace {

// New vertices are opaque white, so a tint given to append() comes through unchanged.
std::uint32_t addVertex(MeshData& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.vertices.push_back(Vertex{p, n, uv, 0xffffffffu});
    return std::uint32_t(m.vertices.size() - 1);
}

void addTri(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

// Splits the quad along a-c, so the corners must go round the edge; listed crosswise, the two
// triangles would overlap.
void addQuad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    addTri(m, a, b, c);
    addTri(m, a, c, d);
}

// A flat face of four corners in order around it, facing `n`; finish() turns
// the triangles to match.
void addFace(MeshData& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward) {
    Vec3 n = normalizedOrZero(outward);
    // The texture's v is 1 along a-b and 0 along c-d, so passing the bottom edge first keeps it
    // upright. `outward` need not have unit length.
    std::uint32_t i0 = addVertex(m, a, n, {0, 1});
    std::uint32_t i1 = addVertex(m, b, n, {1, 1});
    std::uint32_t i2 = addVertex(m, c, n, {1, 0});
    std::uint32_t i3 = addVertex(m, d, n, {0, 0});
    addQuad(m, i0, i1, i2, i3);
}

void addFlatTri(MeshData& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& outward) {
    Vec3 n = normalizedOrZero(outward);
    // The three addVertex calls may run in any order, which changes where the vertices are stored
    // but not the triangle, as each call returns its own index.
    addTri(m, addVertex(m, a, n, {0, 1}), addVertex(m, b, n, {1, 1}), addVertex(m, c, n, {0.5f, 0}));
}

// A disc of radius r at height y facing up (+1) or down (-1).
void addDisc(MeshData& m, int segments, float r, float y, float facing) {
    Vec3 n(0, facing, 0);
    std::uint32_t centre = addVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    std::uint32_t first = std::uint32_t(m.vertices.size());
    // The first rim point is repeated at the end so that index i + 1 exists for the last triangle.
    // Four segments make 1 + 5 vertices and 4 triangles. `segments` must be above zero.
    for (int i = 0; i <= segments; ++i) {
        float a = float(i) / float(segments) * 2.0f * kPi;
        float c = std::cos(a), s = std::sin(a);
        addVertex(m, {c * r, y, s * r}, n, {0.5f + 0.5f * c, 0.5f - 0.5f * s});
    }
    for (int i = 0; i < segments; ++i)
        addTri(m, centre, first + std::uint32_t(i), first + std::uint32_t(i + 1));
}

// Rings of a surface of revolution: profile points (radius, y) with normals.
struct ProfilePoint {
    // r is the distance from the y axis and v the texture coordinate along the profile. n need not
    // have unit length, because addRevolution() normalises it after turning it.
    float r, y;
    Vec2 n; // (radial, up)
    float v;
};

// Places one ring of vertices per profile point and joins each ring to the next. Two points with 8
// segments give 18 vertices and 16 triangles; a profile of fewer than two points gives no
// triangles.
void addRevolution(MeshData& m, int segments, const std::vector<ProfilePoint>& profile) {
    std::uint32_t base = std::uint32_t(m.vertices.size());
    const int ring = segments + 1;
    for (const ProfilePoint& p : profile) {
        // The last vertex of a ring lies on the first but has u = 1 instead of 0. Sharing one
        // vertex would squeeze the whole texture backwards into the last segment.
        for (int i = 0; i <= segments; ++i) {
            float u = float(i) / float(segments);
            float a = u * 2.0f * kPi;
            float c = std::cos(a), s = std::sin(a);
            addVertex(m, {c * p.r, p.y, s * p.r}, normalizedOrZero(Vec3(c * p.n.x, p.n.y, s * p.n.x)),
                      {u, p.v});
        }
    }
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        for (int i = 0; i < segments; ++i) {
            // a and b lie on ring k, d and c above them on ring k + 1. With 8 segments a ring has
            // 9 vertices, so k = 1, i = 2 gives offsets 11, 12, 21 and 20.
            std::uint32_t a = base + std::uint32_t(k * ring + i);
            std::uint32_t b = a + 1;
            std::uint32_t c = a + std::uint32_t(ring) + 1;
            std::uint32_t d = a + std::uint32_t(ring);
            addQuad(m, a, b, c, d);
        }
    }
}

void finish(MeshData& m) {
    m.orientTriangles();
    m.computeBounds();
}

} // namespace

// A unit cube centred on the origin. Each face owns its four vertices, 24 in all, because a corner
// shared between faces could carry only one normal.
MeshData MeshData::box() {
    MeshData m;
    const float h = 0.5f;
    Vec3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                 {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    // Corners bottom-left, bottom-right, top-right, top-left as seen from outside.
    addFace(m, p[1], p[5], p[6], p[2], {1, 0, 0});
    addFace(m, p[4], p[0], p[3], p[7], {-1, 0, 0});
    addFace(m, p[7], p[6], p[2], p[3], {0, 1, 0});
    addFace(m, p[0], p[1], p[5], p[4], {0, -1, 0});
    addFace(m, p[5], p[4], p[7], p[6], {0, 0, 1});
    addFace(m, p[0], p[1], p[2], p[3], {0, 0, -1});
    finish(m);
    return m;
}

// Radius 0.5 and height 2, from y = -1 to 1. The caps have their own rim vertices, which keeps the
// edge sharp.
MeshData MeshData::cylinder(int segments) {
    MeshData m;
    addRevolution(m, segments, {{0.5f, -1.0f, {1, 0}, 1.0f}, {0.5f, 1.0f, {1, 0}, 0.0f}});
    addDisc(m, segments, 0.5f, 1.0f, 1.0f);
    addDisc(m, segments, 0.5f, -1.0f, -1.0f);
    finish(m);
    return m;
}

MeshData MeshData::cone(int segments) {
    MeshData m;
    // The side moves in by 0.5 while rising 1, along (-0.5, 1), so (1, 0.5) is perpendicular to
    // it.
    Vec2 n = glm::normalize(Vec2(1.0f, 0.5f));
    // The apex ring has zero radius so each side keeps its own normal.
    addRevolution(m, segments, {{0.5f, -0.5f, n, 1.0f}, {0.0f, 0.5f, n, 0.0f}});
    addDisc(m, segments, 0.5f, -0.5f, -1.0f);
    finish(m);
    return m;
}

MeshData MeshData::sphere(int segments, int rings) {
    MeshData m;
    std::vector<ProfilePoint> prof;
    // Rings run from the bottom pole to the top one: with 4 rings the angles are -90, -45, 0, 45
    // and 90 degrees. On a sphere the normal is simply the direction from the centre.
    for (int k = 0; k <= rings; ++k) {
        float t = float(k) / float(rings);
        float a = -0.5f * kPi + t * kPi;
        prof.push_back({0.5f * std::cos(a), 0.5f * std::sin(a), {std::cos(a), std::sin(a)}, 1.0f - t});
    }
    addRevolution(m, segments, prof);
    finish(m);
    return m;
}

MeshData MeshData::capsule(int segments, int rings) {
    MeshData m;
    std::vector<ProfilePoint> prof;
    // Each cap gets half the rings, rounded down, but at least two steps so that it stays curved.
    const int half = std::max(2, rings / 2);
    for (int k = 0; k <= half; ++k) { // bottom cap up to the equator
        float a = -0.5f * kPi + float(k) / float(half) * 0.5f * kPi;
        float y = 0.5f * std::sin(a) - 0.5f;
        prof.push_back({0.5f * std::cos(a), y, {std::cos(a), std::sin(a)}, 0.5f - 0.5f * y});
    }
    // The equator is added a second time at y = 0.5 after y = -0.5 above; the band between these
    // two rings is the straight side. The whole shape spans y -1 to 1, with v running from 1 down
    // to 0.
    for (int k = 0; k <= half; ++k) { // top cap from the equator
        float a = float(k) / float(half) * 0.5f * kPi;
        float y = 0.5f * std::sin(a) + 0.5f;
        prof.push_back({0.5f * std::cos(a), y, {std::cos(a), std::sin(a)}, 0.5f - 0.5f * y});
    }
    addRevolution(m, segments, prof);
    finish(m);
    return m;
}

MeshData MeshData::wedge() {
    // A ramp rising towards +z: full height at z = +0.5, nothing at z = -0.5.
    MeshData m;
    const float h = 0.5f;
    Vec3 b0{-h, -h, -h}, b1{h, -h, -h}, b2{h, -h, h}, b3{-h, -h, h};
    Vec3 t2{h, h, h}, t3{-h, h, h};
    addFace(m, b0, b1, b2, b3, {0, -1, 0}); // bottom
    addFace(m, b2, b3, t3, t2, {0, 0, 1});  // back wall
    // The ramp climbs along (0, 1, 1), so (0, 1, -1) is perpendicular to it and points up and out.
    addFace(m, b0, b1, t2, t3, {0, 1, -1}); // slope
    addFlatTri(m, b1, b2, t2, {1, 0, 0});   // +x side
    addFlatTri(m, b3, b0, t3, {-1, 0, 0});  // -x side
    finish(m);
    return m;
}

MeshData MeshData::plane() {
    MeshData m;
    const float h = 0.5f;
    addFace(m, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, 1, 0});
    finish(m);
    return m;
}

MeshData MeshData::quad() {
    // Faces -z, towards a camera that looks along +z.
    MeshData m;
    const float h = 0.5f;
    addFace(m, {-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, {0, 0, -1});
    finish(m);
    return m;
}

MeshData MeshData::torus(int segments, int sides) {
    MeshData m;
    // R + r = 0.5 gives an outer diameter of 1, and R - r = 0.25 is the radius of the hole.
    const float R = 0.375f, r = 0.125f;
    std::vector<ProfilePoint> prof;
    for (int k = 0; k <= sides; ++k) {
        float a = float(k) / float(sides) * 2.0f * kPi;
        prof.push_back(
            {R + r * std::cos(a), r * std::sin(a), {std::cos(a), std::sin(a)}, float(k) / float(sides)});
    }
    addRevolution(m, segments, prof);
    finish(m);
    return m;
}

// The shape depends only on the seed, so the same seed gives the same rock.
MeshData MeshData::rock(std::uint32_t seed) {
    // A faceted lump: an icosahedron, split once, corners pushed in and out.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vec3> pts = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                             {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> tris = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                            {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                            {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                            {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (Vec3& p : pts)
        p = glm::normalize(p);
    std::vector<std::array<int, 3>> split;
    auto mid = [&](int a, int b) {
        // Normalising lifts the midpoint onto the unit sphere; otherwise the split would lie flat
        // in the old face.
        pts.push_back(glm::normalize(pts[std::size_t(a)] + pts[std::size_t(b)]));
        return int(pts.size() - 1);
    };
    // Shared midpoints keep the surface closed.
    std::vector<std::pair<std::uint64_t, int>> cache;
    auto midCached = [&](int a, int b) {
        // The smaller index goes first, so edges 5-11 and 11-5 find the same entry. The 30 edges
        // add 30 points to the 12 corners.
        std::uint64_t key = (std::uint64_t(std::min(a, b)) << 32) | std::uint64_t(std::max(a, b));
        for (auto& kv : cache)
            if (kv.first == key) return kv.second;
        int i = mid(a, b);
        cache.push_back({key, i});
        return i;
    };
    for (auto& tr : tris) {
        int a = midCached(tr[0], tr[1]), b = midCached(tr[1], tr[2]), c = midCached(tr[2], tr[0]);
        // Three corner triangles and the middle one replace each face, making 80 from 20.
        split.push_back({tr[0], a, c});
        split.push_back({tr[1], b, a});
        split.push_back({tr[2], c, b});
        split.push_back({a, b, c});
    }
    std::uint32_t s = seed * 2654435761u + 12345u;
    for (Vec3& p : pts) {
        s = s * 1664525u + 1013904223u;
        // The top 24 bits of s, which a float holds exactly, scale k from 0.80 to about 1.15, so
        // points lie 0.40 to 0.575 from the centre before flattening. Each point is moved once and
        // then shared, so no cracks open between faces.
        float k = 0.80f + 0.35f * float(s >> 8) / float(1u << 24);
        p *= 0.5f * k;
        p.y *= 0.75f; // a little flatter than tall
    }
    MeshData m;
    for (auto& tr : split) {
        const Vec3& a = pts[std::size_t(tr[0])];
        const Vec3& b = pts[std::size_t(tr[1])];
        const Vec3& c = pts[std::size_t(tr[2])];
        Vec3 n = normalizedOrZero(glm::cross(b - a, c - a));
        // The lump surrounds the origin, so a normal that agrees with the corners' sum faces
        // outwards.
        if (glm::dot(n, a + b + c) < 0.0f) n = -n;
        // Every face gets its own three vertices, 240 in all, to keep its flat normal.
        std::uint32_t i0 = addVertex(m, a, n, {a.x + 0.5f, a.y + 0.5f});
        std::uint32_t i1 = addVertex(m, b, n, {b.x + 0.5f, b.y + 0.5f});
        std::uint32_t i2 = addVertex(m, c, n, {c.x + 0.5f, c.y + 0.5f});
        addTri(m, i0, i1, i2);
    }
    finish(m);
    return m;
}

MeshData MeshData::bevelBox(float bevel) {
    MeshData m;
    // k is where the flat faces end: a bevel of 0.1 gives 0.4. The clamp keeps k at 0.01 or more,
    // so the faces never vanish or turn inside out.
    const float h = 0.5f, k = 0.5f - std::clamp(bevel, 0.0f, 0.49f);
    auto at = [](int axis, float a, int u, float bu, int v, float bv) {
        Vec3 p(0.0f);
        p[axis] = a;
        p[u] = bu;
        p[v] = bv;
        return p;
    };
    for (int a = 0; a < 3; ++a) {
        // Pairing each axis only with the next one (x-y, y-z, z-x) reaches each of the 12 edges
        // once.
        const int u = (a + 1) % 3, v = (a + 2) % 3;
        for (float s : {-1.0f, 1.0f}) {
            // The face, inset by the bevel.
            Vec3 n(0.0f);
            n[a] = s;
            addFace(m, at(a, s * h, u, -k, v, -k), at(a, s * h, u, k, v, -k), at(a, s * h, u, k, v, k),
                    at(a, s * h, u, -k, v, k), n);
            // The cut edge between this face and the next axis' face of each sign.
            for (float t : {-1.0f, 1.0f}) {
                // The sum of both face directions is the diagonal the cut edge faces; addFace()
                // normalises it.
                Vec3 e(0.0f);
                e[a] = s;
                e[u] = t;
                addFace(m, at(a, s * h, u, t * k, v, -k), at(a, s * h, u, t * k, v, k), at(a, s * k, u, t * h, v, k),
                        at(a, s * k, u, t * h, v, -k), e);
            }
        }
    }
    // Eight triangles close the corners, and each triple of signs also serves as the outward
    // direction.
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f})
                addFlatTri(m, {x * h, y * k, z * k}, {x * k, y * h, z * k}, {x * k, y * k, z * h}, {x, y, z});
    finish(m);
    return m;
}

// The profile runs across the width from y = -1 to 1 and mirrors itself about y = 0, so the axle
// is the y axis. Its normals are blended between neighbouring slopes to shade smoothly.
MeshData MeshData::tyre(int segments) {
    MeshData m;
    // Round shoulders into a flat tread; the inner side stays open behind the rim.
    addRevolution(m, segments,
                  {{0.33f, -0.8f, {-1.0f, -0.2f}, 1.0f},
                   {0.37f, -1.0f, {-0.2f, -1.0f}, 0.9f},
                   {0.45f, -0.94f, {0.5f, -0.85f}, 0.75f},
                   {0.5f, -0.6f, {1.0f, -0.12f}, 0.6f},
                   {0.5f, 0.6f, {1.0f, 0.12f}, 0.4f},
                   {0.45f, 0.94f, {0.5f, 0.85f}, 0.25f},
                   {0.37f, 1.0f, {-0.2f, 1.0f}, 0.1f},
                   {0.33f, 0.8f, {-1.0f, 0.2f}, 0.0f}});
    finish(m);
    return m;
}

// A new shape needs an entry here and a branch in primitive(). The alias "cube" is accepted there
// but not listed.
const std::vector<std::string_view>& MeshData::primitiveNames() {
    static const std::vector<std::string_view> names = {"box",   "cylinder", "cone",  "sphere",   "capsule", "wedge",
                                                        "plane", "quad",     "torus", "rock",     "bevelBox", "tyre"};
    return names;
}

// Names must match exactly, including case. For an unknown name it returns false and leaves `out`
// as it was.
bool MeshData::primitive(std::string_view name, MeshData& out) {
    if (name == "box" || name == "cube")
        out = box();
    else if (name == "cylinder")
        out = cylinder();
    else if (name == "cone")
        out = cone();
    else if (name == "sphere")
        out = sphere();
    else if (name == "capsule")
        out = capsule();
    else if (name == "wedge")
        out = wedge();
    else if (name == "plane")
        out = plane();
    else if (name == "quad")
        out = quad();
    else if (name == "torus")
        out = torus();
    else if (name == "rock")
        out = rock();
    else if (name == "bevelBox")
        out = bevelBox();
    else if (name == "tyre")
        out = tyre();
    else
        return false;
    return true;
}

} // namespace dl
