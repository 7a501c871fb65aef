// Scenes and prefabs a hostile user wrote: each is refused with its place
// named, and nothing of it is built.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

// Builds depth opening brackets followed by as many closing ones, so nested(3) is "[[[]]]". The
// text is valid JSON at whatever depth is asked for, which leaves the depth itself as the only
// ground for refusing it.
std::string nested(int depth) { return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']'); }

// Every test gets its own asset folder and engine. dir is declared before engine, so the engine is
// destroyed first, while its files still exist.
struct HostileScene : ::testing::Test {
    void SetUp() override {
        dir.write("assets/scenes/build.json", R"(["arena"])");
        dir.write("assets/scenes/arena.json", R"({"objects": [{"name": "a"}]})");
        dir.write("assets/prefabs/crate.json", R"({"name": "crate"})");
        // Lies one level above scenes/ and is itself a well-formed scene, so "../secret" can only
        // be refused for its name, not for its contents.
        dir.write("assets/secret.json", R"({"objects": [{"name": "outside"}]})");
        engine = test::makeEngine((dir / "assets").string());
    }
    // Overwrites the same scene file on each call and loads it at once. The result is the loader's
    // error text, which is empty when the scene loaded.
    std::string load(const std::string& sceneText) {
        dir.write("assets/scenes/bad.json", sceneText);
        return engine->scenes().loadSceneNow("bad");
    }
    test::TempDir dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(HostileScene, BadValuesAreRefusedNamingTheirPlace) {
    struct Case {
        const char* label;
        std::string scene;
        const char* message;
    };
    // Several numbers would turn into legal values if they were cut down: 4294967297 is 2^32+1,
    // whose low 32 bits are 1, a valid layer. In the syntax error, the brace after the trailing
    // comma is the 14th character of the second line.
    const Case cases[] = {
        {"settings nested 100000 deep", R"({"objects": [], "settings": )" + nested(100000) + "}", "levels deep"},
        {"layer 2^64-1 does not wrap to -1", R"({"objects": [{"name": "o", "layer": 18446744073709551615}]})",
         "o: 'layer' must be an integer from 0 to 31"},
        {"layer 2^32+1 does not wrap to 1", R"({"objects": [{"name": "o", "layer": 4294967297}]})",
         "o: 'layer' must be an integer"},
        {"an int field of 2^64-1",
         R"({"objects": [{"name": "o", "components": [{"type": "ParticleSystem", "fields": {"maxParticles": 18446744073709551615}}]}]})",
         "o:ParticleSystem.maxParticles: must be from 0 to 100000, got 18446744073709551615"},
        {"a pool that would exhaust memory",
         R"({"objects": [{"name": "o", "components": [{"type": "ParticleSystem", "fields": {"maxParticles": 2000000000}}]}]})",
         "o:ParticleSystem.maxParticles: must be from 0 to 100000"},
        {"an emission rate that would loop for ever",
         R"({"objects": [{"name": "o", "components": [{"type": "ParticleSystem", "fields": {"rateScale": 1e30}}]}]})",
         "o:ParticleSystem.rateScale: must be from 0 to 100"},
        {"a float beyond float range", R"({"objects": [{"name": "o", "position": [0, 1e39, 0]}]})",
         "o: position: number 1e+39 does not fit a float"},
        {"a prefab from another folder", R"({"objects": [{"prefab": "../scenes/arena"}]})", "is not a prefab name"},
        {"a prefab name with a NUL", std::string(R"({"objects": [{"prefab": "crate\u0000.json"}]})"),
         "is not a prefab name"},
        {"an override of 2^32+1", R"({"objects": [{"prefab": "crate", "overrides": {".layer": 4294967297}}]})",
         "expected an integer from 0 to 31"},
        {"a syntax error says where", "{\"objects\": [\n{\"name\": \"o\",}]}", "line 2, column 14"},
    };
    for (const auto& c : cases) {
        std::string err = load(c.scene);
        EXPECT_NE(err.find(c.message), std::string::npos) << c.label << ": " << err;
        // In the cases that declare an object "o", finding it would mean that part of the scene
        // was built before the refusal.
        EXPECT_EQ(engine->findPath("o"), nullptr) << c.label;
    }
}

TEST_F(HostileScene, SceneAndPrefabNamesStayInsideTheirFolder) {
    struct Case {
        const char* label;
        std::string name;
    };
    // The explicit length of 10 keeps the NUL and what follows it: 5 letters, the NUL and 4 more
    // characters. "ar\xff" and "ena" are separate literals because the "e" would otherwise be read
    // as another hex digit.
    const Case cases[] = {
        {"a dot segment", "../secret"},
        {"a path", "scenes/arena"},
        {"the folder and suffix given", "assets/scenes/arena.json"},
        {"an absolute path", "/etc/passwd"},
        {"a NUL cutting the suffix", std::string("arena\0.txt", 10)},
        {"a control character", "are\nna"},
        {"a backslash", "..\\secret"},
        {"a hidden name", ".arena"},
        {"nothing", ""},
        {"invalid UTF-8", "ar\xff" "ena"},
    };
    for (const auto& c : cases) {
        std::string err = engine->scenes().loadSceneNow(c.name);
        EXPECT_NE(err.find("is not a scene name"), std::string::npos) << c.label << ": " << err;
        EXPECT_EQ(engine->scenes().instantiatePrefab(c.name, nullptr), nullptr) << c.label;
        // A null prefab carries no reason, so the text is fetched from lastError() straight after
        // the call.
        EXPECT_NE(engine->scenes().lastError().find("is not a prefab name"), std::string::npos) << c.label;
        EXPECT_EQ(err.find('\n'), std::string::npos) << "the name is escaped: " << err;
    }
    // Whether a file of that name exists outside says nothing: the refusal is the same.
    std::string there = engine->scenes().loadSceneNow("../secret");
    std::string absent = engine->scenes().loadSceneNow("../nothing-here");
    // The quoted names differ, so both messages are cut at the closing quote and only the rest is
    // compared.
    EXPECT_EQ(there.substr(there.find("\" is not")), absent.substr(absent.find("\" is not")));
    EXPECT_EQ(engine->scenes().loadSceneNow("arena"), "");
    EXPECT_NE(engine->findPath("a"), nullptr) << "plain names still load";
}

// At 1/60 s a frame, a step of 1e-9 s would call for nearly 17 million steps. The frame stops at
// kMaxFixedStepsPerFrame instead, and fixed time falls behind.
TEST(HostileFrames, ATinyFixedStepSlowsTheGameInsteadOfStallingTheFrame) {
    auto engine = test::makeEngine();
    engine->time().fixedDeltaTime = 1e-9f;
    engine->frame();
    // The 1% leaves room for rounding, since 1e-9f is not exactly the double 1e-9. The check below
    // makes sure that some steps did run.
    EXPECT_LE(engine->time().fixedTime, 1e-9 * Engine::kMaxFixedStepsPerFrame * 1.01);
    EXPECT_GT(engine->time().fixedTime, 0.0);
}

// Assigning rateScale directly skips the 0 to 100 range that scene loading enforces, so
// maxParticles is the bound that has to hold here.
TEST(HostileFrames, AHugeRateSetAtRunTimeSpawnsNoMoreThanThePoolHolds) {
    auto engine = test::makeEngine();
    GameObject* o = engine->createObject("smoke");
    auto* ps = o->addComponent<ParticleSystem>();
    ps->preset = "smoke";
    ps->maxParticles = 50;
    ps->playOnAwake = true;
    engine->frame();
    ps->rateScale = 1e30f; // past the load check, as code might do
    test::frames(*engine, 3);
    EXPECT_LE(ps->particles().size(), 50u);
}

TEST(JsonText, DepthIsCountedOutsideStringsOnly) {
    // Object, array, object makes 3; the brackets inside the string add nothing. In the next text
    // the escaped quote does not end the string, so its brackets do not count either.
    EXPECT_EQ(jsonTextDepth(R"({"a": [1, {"b": "[[[[{{{{"}]})"), 3);
    EXPECT_EQ(jsonTextDepth(R"("\"[[[")"), 0);
    std::string why;
    // The limit is inclusive: kMaxJsonDepth levels parse and one more is refused. A refusal comes
    // back as a discarded value, not as an exception.
    EXPECT_TRUE(parseJsonText(nested(kMaxJsonDepth), why).is_array()) << why;
    EXPECT_TRUE(parseJsonText(nested(kMaxJsonDepth + 1), why).is_discarded());
}

} // namespace
} // namespace dl
