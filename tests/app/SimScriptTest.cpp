#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <optional>

#include "app/HeadlessRunner.h"
#include "app/SimScript.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

using nlohmann::json;

// A component that counts presses and follows the hold buttons and touches.
class ScriptTarget : public Component {
public:
    int presses = 0;
    int heldFrames = 0;
    int touchesBegun = 0;
    float value = 0.0f;
    std::string word;
    void press() { ++presses; }
    void say(const std::string& w) { word = w; }
    void update() override {
        if (engine().input().holdButton("LeftButton")) ++heldFrames;
        for (int i = 0; i < engine().input().touchCount(); ++i)
            if (engine().input().touch(i).phase == TouchPhase::Began) ++touchesBegun;
    }
};

DL_COMPONENT(ScriptTarget) {
    b.field("presses", &ScriptTarget::presses)
        .field("heldFrames", &ScriptTarget::heldFrames)
        .field("touchesBegun", &ScriptTarget::touchesBegun)
        .field("value", &ScriptTarget::value)
        .field("word", &ScriptTarget::word)
        .op("press", &ScriptTarget::press)
        .op("say", &ScriptTarget::say);
}

struct RunResult {
    int code;
    std::string err;
    json report;
};

class Scripts : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("assets/scenes/build.json", R"(["arena"])");
        dir.write("assets/scenes/arena.json", R"({"objects": [
            {"name": "graphics", "tag": "Boss", "position": [0, 1, 5],
             "components": [{"type": "ScriptTarget"}]}]})");
    }
    RunResult run(const std::string& script, std::optional<double> maxSeconds = std::nullopt) {
        dir.write("script.json", script);
        RunOptions opt;
        opt.scene = "arena";
        opt.assetsDir = (dir / "assets").string();
        opt.profileDir = (dir / "profile").string();
        opt.script = (dir / "script.json").string();
        opt.report = (dir / "report.json").string();
        opt.maxSeconds = maxSeconds;
        std::remove(opt.report.c_str());
        ::testing::internal::CaptureStderr();
        RunResult r{runHeadless(opt), "", nullptr};
        r.err = ::testing::internal::GetCapturedStderr();
        std::ifstream rep(opt.report);
        if (rep) r.report = json::parse(rep, nullptr, false);
        return r;
    }
    test::TempDir dir;
};

TEST_F(Scripts, StepsDriveTheGameAndTheReportHoldsDumps) {
    auto r = run(R"({
        "profile": {"cash": 120, "tiltSpeed": 0.003, "bikeColor": "yellow"},
        "steps": [
            {"at": 0, "hold": "LeftButton", "for": 0.5},
            {"at": 0.1, "touch": [0.9, 0.9]},
            {"at": 0.2, "call": "graphics:ScriptTarget.press"},
            {"at": 0.2, "call": "@ScriptTarget:ScriptTarget.say", "arg": "hello"},
            {"at": 0.3, "set": "#Boss:ScriptTarget.value", "value": 2.5},
            {"at": 0.3, "set": "graphics.position.z", "value": 42},
            {"at": 0.3, "set": "time.timeScale", "value": 0.5},
            {"at": 1.0, "expect": {"graphics:ScriptTarget.presses": 1, "graphics:ScriptTarget.word": "hello",
                                   "graphics:ScriptTarget.heldFrames": 30, "graphics:ScriptTarget.touchesBegun": 1,
                                   "graphics.position": [0, 1, 42], "time.timeScale": 0.5, "profile.cash": 120,
                                   "scene.name": "arena"}},
            {"at": 1.0, "dump": "end", "addresses": ["graphics:ScriptTarget.value", "time.frameCount"]}
        ]})");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_TRUE(r.report.is_object());
    EXPECT_EQ(r.report["result"], "ScriptEnd");
    EXPECT_EQ(r.report["frames"], 61);
    EXPECT_TRUE(r.report["failures"].empty());
    const json& d = r.report["dumps"]["end"];
    EXPECT_EQ(d["values"]["graphics:ScriptTarget.value"], 2.5);
    EXPECT_EQ(d["values"]["time.frameCount"], 60);
    EXPECT_EQ(d["profile"]["cash"]["kind"], "int");
    EXPECT_EQ(d["profile"]["tiltSpeed"]["kind"], "float");
    EXPECT_EQ(d["profile"]["bikeColor"]["value"], "yellow");
    EXPECT_TRUE(d["shared"].is_object());
}

TEST_F(Scripts, AFailedExpectationNamesTheStepAndFailsTheRun) {
    auto r = run(R"({"steps": [{"at": 0.5, "expect": {"graphics:ScriptTarget.presses": 3}}]})");
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.report["failures"].size(), 1u);
    std::string f = r.report["failures"][0];
    EXPECT_NE(f.find("step 0"), std::string::npos) << f;
    EXPECT_NE(f.find("is 0, expected 3"), std::string::npos) << f;
    EXPECT_NE(r.err.find("expected 3"), std::string::npos) << r.err;
}

TEST_F(Scripts, MaxSecondsEndsTheRunAsTimeout) {
    auto r = run(R"({"steps": [{"at": 30, "call": "graphics:ScriptTarget.press"}]})", 2.0);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.report["result"], "Timeout");
    EXPECT_EQ(r.report["frames"], 120);
}

struct BadScript {
    const char* name;
    const char* script;
    const char* message;
};

class BadScripts : public Scripts, public ::testing::WithParamInterface<BadScript> {};

TEST_P(BadScripts, StopBeforeTheFirstFrameNamingTheStep) {
    auto r = run(GetParam().script);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_TRUE(r.report.is_null()); // nothing ran
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadScripts,
    ::testing::Values(
        BadScript{"malformed", R"({"steps": [)", "not valid JSON"},
        BadScript{"unknownAction", R"({"steps": [{"at": 0, "jump": true}]})", "step 0: unknown or missing action"},
        BadScript{"twoActions", R"({"steps": [{"at": 0, "hold": "LeftButton", "key": "P"}]})", "step 0: one action per step"},
        BadScript{"badAddress", R"({"steps": [{"at": 0, "key": "P"}, {"at": 1, "expect": {"graphics@@": 1}}]})", "step 1"},
        BadScript{"badTimeField", R"({"steps": [{"at": 0, "set": "time.speed", "value": 1}]})", "unknown time value"},
        BadScript{"callWithoutOperation", R"({"steps": [{"at": 0, "call": "profile.cash"}]})", "call needs HEAD:Component.operation"},
        BadScript{"outOfOrder", R"({"steps": [{"at": 2, "key": "P"}, {"at": 1, "key": "P"}]})", "step 1: steps must be in order"},
        BadScript{"unknownKey", R"({"steps": [{"at": 0, "key": "Banana"}]})", "unknown key name"},
        BadScript{"touchOffScreen", R"({"steps": [{"at": 0, "touch": [1.5, 0.5]}]})", "within 0..1"},
        BadScript{"badProfile", R"({"profile": {"cash": [1]}, "steps": []})", "profile entry 'cash'"},
        BadScript{"noAt", R"({"steps": [{"key": "P"}]})", "step 0: needs \"at\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AddressTest, ParsesEveryForm) {
    struct Case {
        const char* text;
        Address::Kind kind;
        const char* head;
        const char* member;
        int axis;
    };
    const Case cases[] = {
        {"profile.boost/timerUsed", Address::Kind::Profile, "boost/timerUsed", "", -1},
        {"shared.heavyBikeTurns.boostbool", Address::Kind::Shared, "heavyBikeTurns", "boostbool", -1},
        {"@heavyBikeTurns.position.z", Address::Kind::ObjectPosition, "@heavyBikeTurns", "", 2},
        {"@endlessmodeGraphics:endlessmodeGraphics.gameOverFtn", Address::Kind::ObjectMember, "@endlessmodeGraphics",
         "gameOverFtn", -1},
        {"bikeParent/tallguy.active", Address::Kind::ObjectActive, "bikeParent/tallguy", "", -1},
        {"#Player.rotation", Address::Kind::ObjectRotation, "#Player", "", -1},
        {"bikeSelectLevel 2 root.localPosition.x", Address::Kind::ObjectLocalPosition, "bikeSelectLevel 2 root", "", 0},
    };
    for (const auto& c : cases) {
        Address a;
        std::string err;
        ASSERT_TRUE(Address::parse(c.text, a, err)) << c.text << ": " << err;
        EXPECT_EQ(a.kind, c.kind) << c.text;
        EXPECT_EQ(a.head, c.head) << c.text;
        EXPECT_EQ(a.member, c.member) << c.text;
        EXPECT_EQ(a.axis, c.axis) << c.text;
    }
    for (const char* bad : {"shared.owner", "time.nothing", "graphics", "graphics:Comp", "profile."}) {
        Address a;
        std::string err;
        EXPECT_FALSE(Address::parse(bad, a, err)) << bad;
        EXPECT_FALSE(err.empty());
    }
}

} // namespace
} // namespace dl
