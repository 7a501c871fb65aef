/*
 * Exercises the mesh registry from name lookup to baking JSON models into single meshes. Model
 * text is parsed into a definition, baked under an id, and then read back as bounds, vertex
 * colours and revisions. Ids have to survive replacement and rebaking, while a growing revision
 * tells holders of an id that its contents changed. The rejection cases also check that a failed
 * parse leaves an earlier model in place.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshLibrary.h"
#include "engine/render/TextureLibrary.h"

namespace dl {
namespace {

// The root comes from a build-time macro, so the asset tests don't depend on the working
// directory.
const std::string kAssets = std::string(DUSTLINE_SOURCE_DIR) + "/assets";

TEST(MeshLibrary, PrimitivesHaveStableIds) {
    MeshLibrary lib;
    int box = lib.find("box");
    ASSERT_GE(box, 0);
    // An alias resolves to the same id as the main name, not to a second copy of the mesh.
    EXPECT_EQ(lib.find("cube"), box);
    EXPECT_EQ(lib.meshId("box"), box);
    EXPECT_EQ(lib.find("nothing"), -1);
    EXPECT_EQ(lib.meshId("nothing"), -1);
    EXPECT_EQ(lib.mesh(-1), nullptr);
    // Valid ids run from 0 to size() - 1, so size() is the first one past the end and gives null,
    // just like -1.
    EXPECT_EQ(lib.mesh(lib.size()), nullptr);
    EXPECT_EQ(lib.meshName(box), "box");
}

TEST(MeshLibrary, ReplacingAMeshKeepsItsIdAndBumpsItsRevision) {
    MeshLibrary lib;
    int id = lib.add("thing", MeshData::box());
    auto rev = lib.revision(id);
    EXPECT_EQ(lib.add("thing", MeshData::sphere()), id);
    EXPECT_GT(lib.revision(id), rev);
}

TEST(MeshLibrary, BakedModelComposesPartsParentFirstWithEulerZxy) {
    MeshLibrary lib;
    // Parent turned 90 degrees about y: its child one unit ahead ends up one unit to the right.
    std::string err;
    ASSERT_TRUE(lib.parseModel(R"({"name": "probe", "parts": [
        {"name": "arm", "position": [1, 0, 0], "rotation": [0, 90, 0], "children": [
            {"name": "tip", "primitive": "box", "position": [0, 0, 1], "scale": 0.1, "color": "#ff0000"}]}]})",
                               "probe.json", &err))
        << err;
    // The tip offset (0,0,1) turns into (1,0,0) under the arm's rotation, and the arm's own
    // position adds another 1, giving x = 2. The arm has no primitive, so the bounds and the first
    // vertex belong to the tip alone.
    int id = lib.bakeModel("probe");
    ASSERT_GE(id, 0);
    const MeshData* m = lib.mesh(id);
    ASSERT_NE(m, nullptr);
    Vec3 c = m->boundsCentre();
    EXPECT_NEAR(c.x, 2.0f, 1e-4f);
    EXPECT_NEAR(c.y, 0.0f, 1e-4f);
    EXPECT_NEAR(c.z, 0.0f, 1e-4f);
    EXPECT_EQ(m->vertices[0].color, packColor(Color(1, 0, 0, 1)));
    EXPECT_EQ(lib.meshId("probe"), id);
}

TEST(MeshLibrary, EulerOrderIsZThenXThenY) {
    MeshLibrary lib;
    ASSERT_TRUE(lib.parseModel(R"({"name": "order", "parts": [
        {"name": "p", "rotation": [90, 90, 0], "children": [
            {"name": "q", "primitive": "box", "position": [0, 1, 0], "scale": 0.1}]}]})",
                               "order.json"));
    // The offset is chosen to tell the orders apart. Turning about y first would leave (0,1,0)
    // where it is, and the tip about x would then end at (0,0,1) instead of (1,0,0).
    const MeshData* m = lib.mesh(lib.bakeModel("order"));
    // Up, tipped forward about x, then swung about y: (0,1,0) -> (0,0,1) -> (1,0,0).
    Vec3 c = m->boundsCentre();
    EXPECT_NEAR(c.x, 1.0f, 1e-4f);
    EXPECT_NEAR(c.y, 0.0f, 1e-4f);
    EXPECT_NEAR(c.z, 0.0f, 1e-4f);
}

// One rejected input; the label becomes the test suffix.
struct BadModel {
    const char* label;
    const char* json;
    const char* expect; // fragment of the message
};

class BadModelTest : public ::testing::TestWithParam<BadModel> {};

TEST_P(BadModelTest, IsRejectedWithFileAndPartNamed) {
    MeshLibrary lib;
    // This valid model does two jobs: it is the one that must survive the bad parse, and its name
    // m makes the TakenByAnotherFile case collide.
    ASSERT_TRUE(
        lib.parseModel(R"({"name": "m", "parts": [{"name": "a", "primitive": "box"}]})", "good.json"));
    // Baked before the bad parse, so that the id afterwards can be compared with a known one.
    int before = lib.bakeModel("m");
    std::string err;
    EXPECT_FALSE(lib.parseModel(GetParam().json, "bad.json", &err));
    EXPECT_NE(err.find("bad.json"), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().expect), std::string::npos) << err;
    // The good model is untouched.
    EXPECT_EQ(lib.meshId("m"), before);
    EXPECT_EQ(lib.model("m")->source, "good.json");
}

// Part errors carry a path from the model name down through the parents: a fault in b under a in
// model x is reported as x/a/b.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadModelTest,
    ::testing::Values(
        BadModel{"NotJson", "{", "not valid JSON"},
        BadModel{"NoName", R"({"parts": [{"name": "a"}]})", "name"},
        BadModel{"NoParts", R"({"name": "x", "parts": []})", "parts"},
        BadModel{"UnknownPrimitive", R"({"name": "x", "parts": [{"name": "a", "primitive": "blob"}]})",
                 "x/a"},
        BadModel{"UnknownKey", R"({"name": "x", "parts": [{"name": "a", "colr": "#fff"}]})",
                 "unknown key \"colr\""},
        BadModel{"BadColour", R"({"name": "x", "parts": [{"name": "a", "color": "#ggg"}]})", "x/a"},
        BadModel{"BadVector", R"({"name": "x", "parts": [{"name": "a", "position": [1, 2]}]})", "position"},
        BadModel{"NestedError",
                 R"({"name": "x", "parts": [{"name": "a", "children": [{"name": "b", "scale": "big"}]}]})",
                 "x/a/b"},
        BadModel{"TwinSiblings", R"({"name": "x", "parts": [{"name": "a"}, {"name": "a"}]})", "share"},
        BadModel{"PrimitiveName", R"({"name": "box", "parts": [{"name": "a"}]})", "primitive"},
        BadModel{"TakenByAnotherFile", R"({"name": "m", "parts": [{"name": "a"}]})", "already defined"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(MeshLibrary, ShippedModelsLoadAndCarryTheNamedParts) {
    MeshLibrary lib;
    std::string err;
    ASSERT_TRUE(lib.loadModels(kAssets + "/models", &err)) << err;
    // Parts the garage dresses by name.
    struct Need {
        const char* model;
        const char* part;
    };
    for (Need n : {Need{"heavyBike", "bike_crb"}, Need{"cruiserBike", "bike_body"},
                   Need{"heavyBikeComplete", "bike_crb"}, Need{"cruiserBikeComplete", "bike_body"},
                   Need{"riderSimple", "biker_fat-022"}}) {
        const ModelDef* def = lib.model(n.model);
        ASSERT_NE(def, nullptr) << n.model;
        // The search walks def->parts without descending further, so a part that is dressed by
        // name has to be in that list itself.
        bool found = false;
        for (const ModelPart& p : def->parts)
            found = found || p.name == n.part;
        EXPECT_TRUE(found) << n.model << " lacks " << n.part;
    }
    // No bakeModel call comes first here: after loading, meshId with the model name has to be
    // enough to get a mesh with content.
    for (const std::string& name : lib.modelNames()) {
        int id = lib.meshId(name);
        ASSERT_GE(id, 0) << name;
        EXPECT_FALSE(lib.mesh(id)->empty()) << name;
    }
}

TEST(MeshLibrary, BakedTexturedPartsTakeTheTexturesAverageColour) {
    MeshLibrary lib;
    ASSERT_TRUE(lib.parseModel(R"({"name": "painted", "parts": [
        {"name": "body", "primitive": "box", "texture": "paint"},
        {"name": "tyre", "primitive": "box", "position": [0, 2, 0], "color": "#000000"}]})",
                               "painted.json"));
    int id = lib.bakeModel("painted");
    // Until a texture library is set, a textured part without a colour of its own falls back to
    // white.
    EXPECT_EQ(lib.mesh(id)->vertices[0].color, packColor(Color(1))); // no textures known yet
    TextureLibrary textures;
    ASSERT_TRUE(textures.parse(R"({"name": "paint", "size": 4, "layers": [
        {"pattern": "checker", "colors": ["#ff0000", "#ff00ff"], "cells": 2}]})",
                               "paint.json"));
    auto rev = lib.revision(id);
    // Setting the textures must rebake under the same id. The checker is half red (1,0,0) and half
    // magenta (1,0,1), so the body becomes about (1, 0, 0.5).
    lib.setTextures(&textures);
    EXPECT_GT(lib.revision(id), rev); // baked again
    Color body = unpackColor(lib.mesh(id)->vertices[0].color);
    EXPECT_NEAR(body.x, 1.0f, 0.01f);
    EXPECT_NEAR(body.y, 0.0f, 0.01f);
    EXPECT_NEAR(body.z, 0.5f, 0.01f);
    // The last vertex belongs to the tyre, the second part; its plain black must not pick up the
    // body's texture colour.
    EXPECT_EQ(lib.mesh(id)->vertices.back().color, packColor(Color(0, 0, 0, 1)));
}

TEST(MeshLibrary, MissingFolderIsAnError) {
    MeshLibrary lib;
    std::string err;
    // A missing folder is reported through the return value and a message with the path, not as an
    // empty but successful load.
    EXPECT_FALSE(lib.loadModels("/nonexistent/models", &err));
    EXPECT_NE(err.find("/nonexistent/models"), std::string::npos);
}

} // namespace
} // namespace dl
