/*
 * Builds the procedural meshes in memory and checks their geometry and their packed vertex
 * colours. One parameterised suite sends the named shapes through the same size, winding and
 * normal checks, and single tests then pin down the failed lookup, the slope of the wedge,
 * appending under a mirror and colour packing. The tests share no state.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshData.h"

namespace dl {
namespace {

struct PrimitiveCase {
    const char* name;
    Vec3 extent; // full size along x, y, z
    bool convex;
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

// The order matters: the index checks run first and abort on failure, because the loops further
// down index the vertex array unchecked.
TEST_P(PrimitiveTest, HasTheDocumentedSizeAndOutwardTriangles) {
    const PrimitiveCase& c = GetParam();
    MeshData m;
    ASSERT_TRUE(MeshData::primitive(c.name, m));
    ASSERT_FALSE(m.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (std::uint32_t i : m.indices)
        ASSERT_LT(i, m.vertices.size());
    Vec3 size = m.boundsMax - m.boundsMin;
    // The margin of 0.12 is absolute on each axis, so the torus height of 0.25 passes anywhere
    // from 0.13 to 0.37.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(size[k], c.extent[k], 0.12f) << c.name << " axis " << k;
    // The mean of the corners lies strictly inside a convex solid.
    Vec3 centre(0.0f);
    for (const Vertex& v : m.vertices)
        centre += v.position / float(m.vertices.size());
    int inward = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3& a = m.vertices[m.indices[t]].position;
        const Vec3& b = m.vertices[m.indices[t + 1]].position;
        const Vec3& d = m.vertices[m.indices[t + 2]].position;
        Vec3 g = glm::cross(b - a, d - a);
        // A collapsed triangle has a cross product near zero and faces nowhere; without the skip
        // its dot product of 0 would count as inward.
        if (glm::length(g) < 1e-9f) continue;
        // Convex shapes: every face looks away from the centre. Others: faces agree with their normals.
        Vec3 ref = c.convex ? (a + b + d) / 3.0f - centre : m.vertices[m.indices[t]].normal;
        if (glm::dot(g, ref) <= 0.0f) ++inward;
    }
    EXPECT_EQ(inward, 0) << c.name;
    for (const Vertex& v : m.vertices)
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f) << c.name;
}

// The shape name is both the lookup key and the test suffix, so it must stay within the letters,
// digits and underscores that gtest accepts.
INSTANTIATE_TEST_SUITE_P(
    All, PrimitiveTest,
    ::testing::Values(PrimitiveCase{"box", {1, 1, 1}, true}, PrimitiveCase{"sphere", {1, 1, 1}, true},
                      PrimitiveCase{"cylinder", {1, 2, 1}, true}, PrimitiveCase{"capsule", {1, 2, 1}, true},
                      PrimitiveCase{"cone", {1, 1, 1}, true}, PrimitiveCase{"wedge", {1, 1, 1}, true},
                      PrimitiveCase{"plane", {1, 0, 1}, false}, PrimitiveCase{"quad", {1, 1, 0}, false},
                      PrimitiveCase{"torus", {1, 0.25f, 1}, false},
                      PrimitiveCase{"rock", {1.0f, 0.75f, 1.0f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshData, UnknownPrimitiveLeavesTheMeshAlone) {
    MeshData m = MeshData::box();
    std::size_t n = m.vertices.size();
    EXPECT_FALSE(MeshData::primitive("dodecahedron", m));
    EXPECT_EQ(m.vertices.size(), n);
}

TEST(MeshData, WedgeRisesTowardsPositiveZ) {
    MeshData w = MeshData::wedge();
    // Both maxima start below the expected heights closely enough to matter: if no vertex passed
    // the z filter, -1 would remain and fail the check.
    float topAtBack = -1, topAtFront = -1;
    for (const Vertex& v : w.vertices) {
        if (v.position.z < -0.49f) topAtBack = std::max(topAtBack, v.position.y);
        if (v.position.z > 0.49f) topAtFront = std::max(topAtFront, v.position.y);
    }
    EXPECT_NEAR(topAtBack, -0.5f, 1e-5f);
    EXPECT_NEAR(topAtFront, 0.5f, 1e-5f);
}

TEST(MeshData, AppendMovesTintsAndKeepsWindingUnderMirroring) {
    MeshData box = MeshData::box();
    MeshData merged;
    // The box spans -0.5 to 0.5, so scaling x by -2 and moving by 10 gives 9 to 11. The negative
    // scale also reverses the corner order of triangles, which append has to undo.
    Mat4 mirror = composeTRS(Vec3(10, 0, 0), identityQuat(), Vec3(-2, 1, 1));
    merged.append(box, mirror, Color(1, 0, 0, 1));
    merged.computeBounds();
    EXPECT_NEAR(merged.boundsMin.x, 9.0f, 1e-5f);
    EXPECT_NEAR(merged.boundsMax.x, 11.0f, 1e-5f);
    EXPECT_EQ(merged.vertices[0].color, packColor(Color(1, 0, 0, 1)));
    Vec3 centre = merged.boundsCentre();
    for (std::size_t t = 0; t + 2 < merged.indices.size(); t += 3) {
        const Vec3& a = merged.vertices[merged.indices[t]].position;
        const Vec3& b = merged.vertices[merged.indices[t + 1]].position;
        const Vec3& c = merged.vertices[merged.indices[t + 2]].position;
        // Winding and stored normals are checked apart, since one could be right while the other
        // still points inward.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - centre), 0.0f);
        EXPECT_GT(glm::dot(merged.vertices[merged.indices[t]].normal, (a + b + c) / 3.0f - centre), 0.0f);
    }
}

TEST(MeshData, ColourPackingRoundTrips) {
    Color c(0.2f, 0.4f, 0.6f, 1.0f);
    Color back = unpackColor(packColor(c));
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(back[k], c[k], 1.0f / 255.0f);
    EXPECT_EQ(packColor(Color(1, 0, 0, 1)) & 0xffu, 0xffu); // red in the lowest byte
    // Out-of-range channels clamp before packing: -1 becomes 0 and 2 becomes 1, without spilling
    // into neighbouring bytes.
    EXPECT_EQ(packColor(Color(-1, 2, 0, 1)), packColor(Color(0, 1, 0, 1)));
}

} // namespace
} // namespace dl
