/*
 * Tests the scripts that drive a headless run: their steps, their checks before and during the
 * run, the report they produce and the addresses they use. The Scripts fixture writes a small
 * scene with one ScriptTarget, runs a script against it and returns the exit code, error text and
 * report. Across these tests 0 means the run went through, 1 means a step failed while it ran, and
 * 2 means the script was refused or the report could not be written.
 */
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
#include "platform/sqlite/SqlitePreferences.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

using nlohmann::json;

// A component that counts presses and follows the hold buttons and touches.
class ScriptTarget : public Component {
public:
    // These counters start at zero and are read back through addresses, so each shows whether a
    // step reached the component.
    int presses = 0;
    int heldFrames = 0;
    int touchesBegun = 0;
    float value = 0.0f;
    std::string word;
    void press() { ++presses; }
    void say(const std::string& w) { word = w; }
    void update() override {
        // Counted per update, so a hold of 0.5 s at 60 frames a second adds 30.
        if (engine().input().holdButton("LeftButton")) ++heldFrames;
        // Only the Began phase counts, so a touch lasting several frames adds one.
        for (int i = 0; i < engine().input().touchCount(); ++i)
            if (engine().input().touch(i).phase == TouchPhase::Began) ++touchesBegun;
    }
};

// Scripts can reach only what is registered here, under these names, as in
// graphics:ScriptTarget.presses.
DL_COMPONENT(ScriptTarget) {
    b.field("presses", &ScriptTarget::presses)
        .field("heldFrames", &ScriptTarget::heldFrames)
        .field("touchesBegun", &ScriptTarget::touchesBegun)
        .field("value", &ScriptTarget::value)
        .field("word", &ScriptTarget::word)
        .op("press", &ScriptTarget::press)
        .op("say", &ScriptTarget::say);
}

// The report stays null when the run left no file, which differs from a discarded value for a file
// that is not JSON.
struct RunResult {
    int code;
    std::string err;
    json report;
};

class Scripts : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene folder needs both files: the list that names the arena and the arena itself.
        // Its single object can be addressed by name as graphics, by tag as #Boss and by component
        // as @ScriptTarget.
        dir.write("assets/scenes/build.json", R"(["arena"])");
        dir.write("assets/scenes/arena.json", R"({"objects": [
            {"name": "graphics", "tag": "Boss", "position": [0, 1, 5],
             "components": [{"type": "ScriptTarget"}]}]})");
    }
    // Every call uses the same folder, so a profile written before or by an earlier run in the
    // same test is still there.
    RunResult run(const std::string& script, std::optional<double> maxSeconds = std::nullopt) {
        dir.write("script.json", script);
        RunOptions opt;
        opt.scene = "arena";
        opt.assetsDir = (dir / "assets").string();
        opt.profileDir = (dir / "profile").string();
        opt.script = (dir / "script.json").string();
        opt.report = (dir / "report.json").string();
        opt.maxSeconds = maxSeconds;
        // A report left by an earlier run must not pass for this one's, above all in tests that
        // expect none.
        std::remove(opt.report.c_str());
        ::testing::internal::CaptureStderr();
        // The run happens inside this initializer, so capturing has to begin before it and end
        // after it.
        RunResult r{runHeadless(opt), "", nullptr};
        r.err = ::testing::internal::GetCapturedStderr();
        std::ifstream rep(opt.report);
        if (rep) r.report = json::parse(rep, nullptr, false);
        return r;
    }
    test::TempDir dir;
};

TEST_F(Scripts, StepsDriveTheGameAndTheReportHoldsDumps) {
    // The steps cover holding, touching, calling, setting, expecting and dumping, with the object
    // reached by name, tag and component.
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
    // The last steps fall on frame 60, at 1.0 s. Script time ignores the timeScale of 0.5 set at
    // 0.3 s: if it were slowed, the remaining 0.7 s would take 84 frames instead of 42.
    EXPECT_EQ(r.report["frames"], 61);
    EXPECT_TRUE(r.report["failures"].empty());
    const json& d = r.report["dumps"]["end"];
    EXPECT_EQ(d["values"]["graphics:ScriptTarget.value"], 2.5);
    EXPECT_EQ(d["values"]["time.frameCount"], 60);
    // The kind follows the JSON value: 120 is stored as an int, 0.003 as a float and a quoted
    // value as a string.
    EXPECT_EQ(d["profile"]["cash"]["kind"], "int");
    EXPECT_EQ(d["profile"]["tiltSpeed"]["kind"], "float");
    EXPECT_EQ(d["profile"]["bikeColor"]["value"], "yellow");
    EXPECT_TRUE(d["shared"].is_object());
}

// A failed expectation appears both in the report and on standard error, with steps counted from
// 0.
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
    // The only step is due at 30 s, so the limit of 2 s ends the run first, after 120 frames.
    // Running out of time is not a failure, hence exit code 0.
    EXPECT_EQ(r.report["result"], "Timeout");
    EXPECT_EQ(r.report["frames"], 120);
}

// One row of the table: a test name, the script text and a part of the message it must produce.
struct BadScript {
    const char* name;
    const char* script;
    const char* message;
};

// Adds the table parameter to the fixture, so each row gets its own fresh folder and scene.
class BadScripts : public Scripts, public ::testing::WithParamInterface<BadScript> {};

TEST_P(BadScripts, StopBeforeTheFirstFrameNamingTheStep) {
    auto r = run(GetParam().script);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // run has removed any older report, so a null here means that none was written.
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
        BadScript{"noAt", R"({"steps": [{"key": "P"}]})", "step 0: needs \"at\""},
        BadScript{"malformedSaysWhere", "{\"steps\": [\n  {\"at\": 0,, \"key\": \"P\"}]}", "line 2, column 12"},
        BadScript{"unknownHoldButton", R"({"steps": [{"at": 0, "hold": "NoSuchButton"}]})", "step 0: hold names a button"},
        BadScript{"emptyHoldButton", R"({"steps": [{"at": 0, "hold": ""}]})", "step 0: hold names a button"},
        BadScript{"stepAfterADay", R"({"steps": [{"at": 1e7, "key": "P"}]})", "step 0: \"at\" is after 86400 s"},
        BadScript{"holdForAYear", R"({"steps": [{"at": 0, "hold": "LeftButton", "for": 3e7}]})", "\"for\" must be seconds"},
        BadScript{"profileWrapsToMinusOne", R"({"profile": {"cash": 18446744073709551615}})", "profile entry 'cash': integer 18446744073709551615 is out of range"},
        BadScript{"profileWrapsToOne", R"({"profile": {"cash": 4294967297}})", "profile entry 'cash': integer 4294967297 is out of range"},
        BadScript{"profileFloatOverflows", R"({"profile": {"tiltSpeed": 1e300}})", "does not fit a float"},
        BadScript{"argWraps", R"({"steps": [{"at": 0, "call": "graphics:ScriptTarget.press", "arg": 18446744073709551615}]})", "arg: integer"},
        BadScript{"invalidUtf8", "{\"steps\": [{\"at\": 0, \"key\": \"\xff\xfe\"}]}", "not valid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

// Wraps the text in that many pairs of brackets: nested(2, "1") gives [[1]], and an empty inner
// text leaves bare brackets.
std::string nested(int depth, const std::string& inner) {
    return std::string(std::size_t(depth), '[') + inner + std::string(std::size_t(depth), ']');
}

// A recursive walk over input this deep could exhaust the stack and kill the test program, so the
// depth has to be refused first. One script nests inside an expected value and the other inside a
// value to set.
TEST_F(Scripts, DeepNestingIsRefusedBeforeAnythingRecursesOverIt) {
    for (const std::string& script :
         {R"({"steps": [{"at": 0, "expect": {"profile.cash": )" + nested(70000, "1") + "}}]}",
          R"({"steps": [{"at": 0, "set": "graphics:ScriptTarget.word", "value": )" + nested(100000, "") + "}]}"}) {
        auto r = run(script);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("levels deep"), std::string::npos) << r.err;
    }
    // Real scripts nest a few levels; the cap leaves them alone.
    auto r = run(R"({"steps": [{"at": 0, "expect": {"graphics.position": )" + nested(1, "0, 1, 5") + "}}]}");
    // A single pair of brackets makes the plain position [0, 1, 5], which matches the scene, so
    // the run succeeds.
    EXPECT_EQ(r.code, 0) << r.err;
}

// Unlike the table above, these values are refused when their step runs. The run therefore carries
// on, collects a failure for each and ends with 1 instead of 2.
TEST_F(Scripts, IntegersThatDoNotFitTheFieldAreRefusedWithTheFieldsPlace) {
    auto r = run(R"({"steps": [
        {"at": 0, "set": "graphics:ScriptTarget.presses", "value": 18446744073709551615},
        {"at": 0, "set": "graphics:ScriptTarget.presses", "value": 4294967297},
        {"at": 0, "set": "graphics:ScriptTarget.value", "value": 1e39},
        {"at": 0, "set": "profile.cash", "value": 4294967297},
        {"at": 0, "set": "time.fixedDeltaTime", "value": 1e-9},
        {"at": 0.1, "expect": {"graphics:ScriptTarget.presses": 0, "graphics:ScriptTarget.value": 0}}]})");
    EXPECT_EQ(r.code, 1) << r.err;
    // Five set steps give five failures. The sixth step adds none, which proves that the refused
    // values left both fields at 0.
    ASSERT_EQ(r.report["failures"].size(), 5u) << r.report["failures"].dump(1);
    EXPECT_NE(r.report["failures"][0].get<std::string>().find("set graphics:ScriptTarget.presses: integer 18446744073709551615 is out of range"), std::string::npos)
        << r.report["failures"][0];
    EXPECT_NE(r.report["failures"][1].get<std::string>().find("4294967297 is out of range"), std::string::npos);
    // The largest float is about 3.4e38, so 1e39 would become infinity.
    EXPECT_NE(r.report["failures"][2].get<std::string>().find("does not fit a float"), std::string::npos);
    EXPECT_NE(r.report["failures"][3].get<std::string>().find("profile integers are 32-bit"), std::string::npos);
    EXPECT_NE(r.report["failures"][4].get<std::string>().find("fixed step must be from"), std::string::npos);
}

TEST_F(Scripts, TheReportStaysValidJsonWhenTheProfileHoldsBytesThatAreNotUtf8) {
    {
        auto opened = SqlitePreferences::open(dir / "profile");
        ASSERT_TRUE(opened);
        // The length counts five letters and two bytes that cannot occur in UTF-8. There is no
        // flush, so the value has to reach the file when the store closes at the end of this
        // scope.
        opened.store->setString("name", std::string("rider\xff\xfe", 7));
    }
    auto r = run(R"({"steps": [{"at": 0, "dump": "start"}, {"at": 0.1, "expect": {"profile.name": "rider"}}]})");
    // The stored name differs from the plain word, so the expectation is meant to fail, and its
    // message has to carry the odd bytes as well.
    EXPECT_EQ(r.code, 1) << r.err; // the expectation fails, the run does not abort
    ASSERT_TRUE(r.report.is_object()) << "no report";
    // Each bad byte is replaced by U+FFFD, which is EF BF BD in UTF-8, so two bytes become two
    // replacement characters.
    EXPECT_EQ(r.report["dumps"]["start"]["profile"]["name"]["value"], "rider\xef\xbf\xbd\xef\xbf\xbd");
}

TEST_F(Scripts, AReportThatCannotBeWrittenFailsTheRun) {
    // The options are filled in by hand because the run helper always reports to its own file and
    // deletes that path first.
    dir.write("script.json", R"({"steps": [{"at": 0, "key": "P"}]})");
    RunOptions opt;
    opt.scene = "arena";
    opt.assetsDir = (dir / "assets").string();
    opt.profileDir = (dir / "profile").string();
    opt.script = (dir / "script.json").string();
    struct Case {
        const char* label;
        std::string report;
        const char* message;
    };
    // On Linux /dev/full can be opened but every write to it fails for lack of space, so the error
    // shows up only on writing. The -wal name is the one SQLite gives its write-ahead log. The
    // path with a dot in it names the same database in another spelling, so comparing the text
    // alone would miss it.
    const Case cases[] = {
        {"a full disk", "/dev/full", "the report was not written"},
        {"the profile database", (dir / "profile" / "profile.db").string(), "is the profile's own file"},
        {"the profile's log", (dir / "profile" / "profile.db-wal").string(), "is the profile's own file"},
        {"the profile by another path", (dir / "profile" / "." / "profile.db").string(), "is the profile's own file"},
        {"a missing folder", (dir / "no" / "report.json").string(), "cannot open"},
    };
    for (const auto& c : cases) {
        opt.report = c.report;
        ::testing::internal::CaptureStderr();
        int code = runHeadless(opt);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << c.label;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.label << ": " << err;
    }
    // Opening the profile again shows that no report was written over it; an empty recovery reason
    // means nothing had to be repaired.
    auto reopened = SqlitePreferences::open(dir / "profile");
    EXPECT_TRUE(reopened) << "the profile survived";
    EXPECT_TRUE(reopened.store->recovery().reason.empty());
}

// Checks how an address is split into kind, head, member and axis, without a scene or an engine.
TEST(AddressTest, ParsesEveryForm) {
    struct Case {
        const char* text;
        Address::Kind kind;
        const char* head;
        const char* member;
        int axis;
    };
    // The axis is 0 for x, 2 for z and -1 when none is given. The @ and # marks stay in the head,
    // and a head may contain slashes and spaces. For an object member, the member holds only the
    // part after the component name.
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
    // In turn: a shared owner without a field, an unknown time value, an object with nothing after
    // it, a component without a member and a profile address without a key.
    for (const char* bad : {"shared.owner", "time.nothing", "graphics", "graphics:Comp", "profile."}) {
        Address a;
        std::string err;
        EXPECT_FALSE(Address::parse(bad, a, err)) << bad;
        // A refusal has to explain itself, since this text is what the script's writer gets to
        // see.
        EXPECT_FALSE(err.empty());
    }
}

} // namespace
} // namespace dl
