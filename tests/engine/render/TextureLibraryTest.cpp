/*
 * Generates textures from JSON layers and checks pixels, error reports, reloading and the ways
 * pixel memory is released and restored. Definitions go through parse or loadDirectory into a
 * library, where a name maps to a lasting id and a revision marks new contents. Later tests add a
 * disk cache, which is set before loading, and compare its results byte for byte with a library
 * that has none. Render targets are the exception throughout, since they have a size but no
 * pixels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/render/TextureLibrary.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

const std::string kAssets = std::string(DUSTLINE_SOURCE_DIR) + "/assets";

// Runs the generator alone, with no library, id or cache involved. It uses EXPECT because gtest's
// ASSERT macros can't be used in a function that returns a value.
TextureData make(const char* json) {
    TextureData t;
    std::string err;
    EXPECT_TRUE(TextureLibrary::generate(nlohmann::json::parse(json), t, err)) << err;
    return t;
}

TEST(TextureLibrary, ShippedTexturesIncludeOutfitsPaintsAndGround) {
    TextureLibrary lib;
    std::string err;
    ASSERT_TRUE(lib.loadDirectory(kAssets + "/textures", &err)) << err;
    std::vector<std::string> need = {"road", "sand", "rock"};
    for (int i = 1; i <= 10; ++i)
        need.push_back("shirt" + std::to_string(i));
    for (const char* p : {"yellow", "grey", "red", "blue", "black", "green", "orange"}) {
        need.push_back(std::string("heavy") + p);
        need.push_back(std::string("harley") + p);
    }
    need.push_back("yellow");
    // Whole pixel buffers go into the set, so two names with identical images would leave it
    // smaller than the 28 names asked for.
    std::set<std::vector<std::uint8_t>> distinct;
    for (const std::string& n : need) {
        int id = lib.find(n);
        ASSERT_GE(id, 0) << n;
        const TextureData* t = lib.texture(id);
        ASSERT_EQ(t->rgba.size(), std::size_t(t->width * t->height * 4)) << n;
        distinct.insert(t->rgba);
    }
    // Every outfit and paint is its own image.
    EXPECT_EQ(distinct.size(), need.size());
}

TEST(TextureLibrary, CheckerAlternatesCells) {
    TextureData t = make(
        R"({"name": "c", "size": 8, "layers": [{"pattern": "checker", "colors": ["#ff0000", "#0000ff"], "cells": 2}]})");
    // Pixels are packed with red in the lowest byte, so 0xff0000ff is opaque red and 0xffff0000
    // opaque blue. Two cells across 8 pixels make each 4 wide: x = 5 is in the second cell, and
    // (5,5) is one over and one down, back to red.
    EXPECT_EQ(t.pixel(0, 0), 0xff0000ffu);
    EXPECT_EQ(t.pixel(5, 0), 0xffff0000u);
    EXPECT_EQ(t.pixel(5, 5), 0xff0000ffu);
}

TEST(TextureLibrary, StripesRepeatWithTheirPeriod) {
    TextureData t = make(
        R"({"name": "s", "size": [32, 4], "layers": [{"pattern": "stripes", "colors": ["#ffffff", "#000000"], "period": 8, "width": 2}]})");
    // The 32 pixels hold four whole periods of 8, and in each the first two columns are white, for
    // example x = 8 and 9.
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(t.pixel(x, 1), (x % 8) < 2 ? 0xffffffffu : 0xff000000u) << x;
}

TEST(TextureLibrary, NoiseTilesSeamlessly) {
    TextureData t = make(
        R"({"name": "n", "size": 64, "layers": [{"pattern": "noise", "colors": ["#000000", "#ffffff"], "scale": 4}]})");
    // Neighbours across the wrap differ no more than neighbours inside the image.
    auto red = [&](int x, int y) { return int(t.pixel(x, y) & 0xffu); };
    int worstInside = 0, worstWrap = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x + 1 < 64; ++x)
            worstInside = std::max(worstInside, std::abs(red(x, y) - red(x + 1, y)));
        // Columns 63 and 0 become neighbours once the texture repeats, so their difference is the
        // visible seam.
        worstWrap = std::max(worstWrap, std::abs(red(63, y) - red(0, y)));
    }
    // The worst step inside the image sets the scale, with two levels of slack for the seam. A
    // flat image would pass this too, which is why the number of distinct values is checked next.
    EXPECT_LE(worstWrap, worstInside + 2);
    std::set<int> values;
    for (int x = 0; x < 64; ++x)
        values.insert(red(x, 10));
    EXPECT_GT(values.size(), 8u); // it is noise, not a flat colour
}

TEST(TextureLibrary, LayersCompositeByOpacity) {
    TextureData t = make(R"({"name": "l", "size": 4, "layers": [{"pattern": "solid", "color": "#000000"},
        {"pattern": "solid", "color": "#ffffff", "opacity": 0.5}]})");
    // Half white over black is 127.5, so either rounding is accepted. Blending changes the colour
    // but must leave the result opaque.
    EXPECT_NEAR(int(t.pixel(1, 1) & 0xffu), 128, 1);
    EXPECT_EQ(t.pixel(1, 1) >> 24, 255u);
}

struct BadTexture {
    const char* label;
    const char* json;
    const char* expect;
};
class BadTextureTest : public ::testing::TestWithParam<BadTexture> {};

// A file is taken whole or not at all. In the SecondBad case the first texture is valid, yet the
// library must still be empty after the second one fails.
TEST_P(BadTextureTest, IsRejectedAndNothingFromTheFileIsKept) {
    TextureLibrary lib;
    std::string err;
    EXPECT_FALSE(lib.parse(GetParam().json, "bad.json", &err));
    EXPECT_NE(err.find("bad.json"), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().expect), std::string::npos) << err;
    EXPECT_EQ(lib.size(), 0);
}

// The Twice case concerns a name repeated within one file; parsing the same name again in a later
// call is a reload and is allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTextureTest,
    ::testing::Values(
        BadTexture{"UnknownPattern", R"({"name": "a", "layers": [{"pattern": "plaid", "color": "#fff"}]})",
                   "plaid"},
        BadTexture{"TooBig",
                   R"({"name": "a", "size": 5000, "layers": [{"pattern": "solid", "color": "#fff"}]})",
                   "size"},
        BadTexture{"NoColours", R"({"name": "a", "layers": [{"pattern": "checker"}]})", "colour"},
        BadTexture{"NoLayers", R"({"name": "a", "layers": []})", "layers"},
        BadTexture{"ZeroPeriod",
                   R"({"name": "a", "layers": [{"pattern": "stripes", "color": "#fff", "period": 0}]})",
                   "period"},
        BadTexture{"Twice", R"({"textures": [{"name": "a", "layers": [{"pattern": "solid", "color": "#fff"}]},
                                {"name": "a", "layers": [{"pattern": "solid", "color": "#000"}]}]})",
                   "twice"},
        BadTexture{"SecondBad",
                   R"({"textures": [{"name": "ok", "layers": [{"pattern": "solid", "color": "#fff"}]},
                                {"name": "b", "layers": [{"pattern": "solid", "color": "red"}]}]})",
                   "texture \"b\""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TextureLibrary, ReloadKeepsTheIdAndBumpsTheRevision) {
    TextureLibrary lib;
    ASSERT_TRUE(lib.parse(R"({"name": "t", "layers": [{"pattern": "solid", "color": "#fff"}]})", "a.json"));
    int id = lib.find("t");
    // The revision is copied out before the second parse, since the texture under this id is about
    // to change.
    auto rev = lib.texture(id)->revision;
    ASSERT_TRUE(lib.parse(R"({"name": "t", "layers": [{"pattern": "solid", "color": "#000"}]})", "a.json"));
    EXPECT_EQ(lib.find("t"), id);
    EXPECT_GT(lib.texture(id)->revision, rev);
    EXPECT_EQ(lib.texture(id)->pixel(0, 0), 0xff000000u);
}

TEST(TextureLibrary, FreedPixelsKeepTheMeanColourAndAReloadBringsThemBack) {
    const char* half =
        R"({"name": "t", "size": 8, "layers": [{"pattern": "checker", "colors": ["#ff0000", "#0000ff"], "cells": 2}]})";
    TextureLibrary lib;
    ASSERT_TRUE(lib.parse(half, "a.json"));
    int id = lib.find("t");
    lib.uploaded(id); // kept: freeing is off by default
    EXPECT_FALSE(lib.texture(id)->rgba.empty());
    // A copy is taken while the pixels still exist. Equal halves of red and blue average to 0.5 in
    // both channels.
    const Color mean = lib.texture(id)->average;
    EXPECT_NEAR(mean.x, 0.5f, 1e-3f);
    EXPECT_NEAR(mean.z, 0.5f, 1e-3f);

    lib.setFreePixelsOnUpload(true);
    // Changing the setting frees nothing by itself here; the pixels go when uploaded is called for
    // the id.
    lib.uploaded(id);
    EXPECT_TRUE(lib.texture(id)->rgba.empty());
    // The comparison is exact because the mean has to be kept as a stored value; there are no
    // pixels left to work it out from.
    EXPECT_EQ(lib.texture(id)->average, mean);

    // Freeing is still switched on, but a parse brings back all 256 bytes, which stay until the
    // next upload call.
    ASSERT_TRUE(lib.parse(half, "a.json"));
    EXPECT_EQ(lib.texture(id)->rgba.size(), 8u * 8u * 4u);
}

TEST(TextureLibrary, TheDiskCacheGivesTheSameTexturesAndFollowsTheirDefinitions) {
    test::TempDir cacheDir;
    // The first library never sees a cache and is the reference, the second fills the empty
    // folder, and the third should read back what the second wrote.
    TextureLibrary generated, cached, again;
    std::string err;
    ASSERT_TRUE(generated.loadDirectory(kAssets + "/textures", &err)) << err;
    cached.setCache(DiskCache(cacheDir.path()));
    ASSERT_TRUE(cached.loadDirectory(kAssets + "/textures", &err)) << err;
    EXPECT_EQ(cached.cacheHits(), 0) << "a fresh cache has nothing";
    again.setCache(DiskCache(cacheDir.path()));
    ASSERT_TRUE(again.loadDirectory(kAssets + "/textures", &err)) << err;
    int drawn = 0; // render targets have no pixels to keep
    for (int i = 0; i < generated.size(); ++i) drawn += !generated.texture(i)->renderTarget;
    // Each drawn texture must be a hit. Render targets are left out of the count, otherwise the
    // expected number would be too high.
    EXPECT_EQ(again.cacheHits(), drawn);
    for (const std::string& n : generated.names()) {
        const TextureData* a = generated.texture(generated.find(n));
        const TextureData* b = again.texture(again.find(n));
        ASSERT_NE(b, nullptr) << n;
        // Besides the pixels, the size and the sampling flags must match, so a cache hit can't
        // lose settings that came from the definition.
        EXPECT_EQ(a->rgba, b->rgba) << n;
        EXPECT_EQ(a->width, b->width) << n;
        EXPECT_EQ(a->repeat, b->repeat) << n;
        EXPECT_EQ(a->smooth, b->smooth) << n;
    }

    // A changed definition is a new key; a bad one still fails with the cache on.
    const char* one = R"({"name": "probe", "size": 8, "layers": [{"pattern": "solid", "color": "#ff0000"}]})";
    const char* two = R"({"name": "probe", "size": 8, "layers": [{"pattern": "solid", "color": "#0000ff"}]})";
    // The two definitions differ in colour alone and share name and size, so a key built from the
    // name would not tell them apart.
    EXPECT_NE(TextureLibrary::cacheKey(nlohmann::json::parse(one)), TextureLibrary::cacheKey(nlohmann::json::parse(two)));
    TextureLibrary lib;
    lib.setCache(DiskCache(cacheDir.path()));
    ASSERT_TRUE(lib.parse(one, "one.json", &err)) << err;
    ASSERT_TRUE(lib.parse(two, "two.json", &err)) << err;
    // After the second parse the pixel must be blue; a stale entry from the first definition would
    // give red.
    EXPECT_EQ(lib.texture(lib.find("probe"))->pixel(0, 0), make(two).pixel(0, 0));
    EXPECT_FALSE(lib.parse(R"({"name": "probe", "size": 0, "layers": []})", "bad.json", &err));
}

// A window's library keeps only size and mean colour after loading; the pixels
// come back exactly, from the cache, or from the definition once the entry is gone.
TEST(TextureLibrary, PixelsOnDemandComeBackFromTheCacheOrTheGenerator) {
    std::string err;
    TextureLibrary reference;
    ASSERT_TRUE(reference.loadDirectory(kAssets + "/textures", &err)) << err;
    // In the cold round the library under test fills the cache during its own load; in the warm
    // round another library has done so beforehand. Both must end with the same pixels.
    for (bool warm : {false, true}) {
        SCOPED_TRACE(warm ? "cache filled" : "empty cache");
        test::TempDir cacheDir;
        if (warm) {
            TextureLibrary filler;
            filler.setCache(DiskCache(cacheDir.path()));
            ASSERT_TRUE(filler.loadDirectory(kAssets + "/textures", &err)) << err;
        }
        TextureLibrary lib;
        lib.setCache(DiskCache(cacheDir.path()));
        // Set before loading, so the pixels are already gone when the load returns and no upload
        // call is needed.
        lib.setPixelsOnDemand(true);
        ASSERT_TRUE(lib.loadDirectory(kAssets + "/textures", &err)) << err;
        ASSERT_EQ(lib.size(), reference.size());
        int i = 0;
        for (const std::string& n : reference.names()) {
            const TextureData* want = reference.texture(reference.find(n));
            const int id = lib.find(n);
            // This pointer is read again after loadPixels, which has to refill the same entry.
            const TextureData* got = lib.texture(id);
            if (want->renderTarget) continue;
            EXPECT_TRUE(got->rgba.empty()) << n;
            EXPECT_EQ(got->width, want->width) << n;
            // The mean has to match exactly even though this library holds no pixels at this
            // point.
            EXPECT_EQ(got->average, want->average) << n;
            // Every other one after its cache entry is gone.
            if (++i % 2 == 0) std::filesystem::remove_all(cacheDir.path() / "textures");
            // The removal above takes the whole textures folder, so for the second texture the
            // entries written during loading are gone and the definition has to supply the pixels.
            ASSERT_TRUE(lib.loadPixels(id)) << n;
            EXPECT_EQ(got->rgba, want->rgba) << n;
        }
    }

    // Nothing to bring them back from: the pixels stay.
    TextureLibrary uncached;
    uncached.setPixelsOnDemand(true);
    ASSERT_TRUE(uncached.parse(R"({"name": "t", "size": 4, "layers": [{"pattern": "solid", "color": "#ff0000"}]})", "t.json", &err));
    EXPECT_EQ(uncached.texture(uncached.find("t"))->rgba.size(), 4u * 4u * 4u);
    // Pixels that are already in memory count as success, while an id outside the library fails.
    EXPECT_TRUE(uncached.loadPixels(uncached.find("t")));
    EXPECT_FALSE(uncached.loadPixels(99));
}

} // namespace
} // namespace dl

namespace dl {
namespace {

TEST(TextureLibrary, ARenderTargetHasASizeAndNoPixels) {
    TextureLibrary lib;
    std::string err;
    // No layers are given here, although an ordinary texture without layers is rejected.
    ASSERT_TRUE(lib.parse(R"({"name": "mirror", "renderTarget": true, "size": [256, 128]})", "t.json", &err)) << err;
    const TextureData* t = lib.texture(lib.find("mirror"));
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->renderTarget);
    EXPECT_EQ(t->width, 256);
    EXPECT_EQ(t->height, 128);
    EXPECT_TRUE(t->rgba.empty());
    // Reading a pixel of an empty texture yields 0 instead of indexing into the empty buffer.
    EXPECT_EQ(t->pixel(0, 0), 0u);
    // Layers contradict a render target, so the definition is refused rather than having them
    // ignored. The flag must also be a real boolean: the string "yes" fails.
    EXPECT_FALSE(lib.parse(R"({"name": "m2", "renderTarget": true, "layers": [{"pattern": "solid", "color": "#fff"}]})",
                           "t.json", &err));
    EXPECT_NE(err.find("render target"), std::string::npos) << err;
    EXPECT_FALSE(lib.parse(R"({"name": "m3", "renderTarget": "yes"})", "t.json", &err));
    EXPECT_EQ(lib.find("m2"), -1);
}

} // namespace
} // namespace dl
