/*
 * Checks how clip JSON turns into an AnimationClip and how faults in it are reported. A table of
 * broken texts goes through fromText, which must throw a ClipError holding the file, the path of
 * the field and the problem. One rich, valid text then shows the conversions: frames to seconds,
 * keys split into channels, events sorted by time. The last test goes through get, which finds a
 * clip by name in a directory, hands out the same object on later requests, and reports failure as
 * a null pointer plus an error text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationClip.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

// A clip nested far deeper than any real one (the parser's cap is 256).
const std::string kDeepClip =
    std::string(R"({"length": 1, "comment": )") + std::string(5000, '[') + std::string(5000, ']') + "}";

// One broken text and the error it must raise. name becomes part of the test's name, so it has to
// be unique and made of letters and digits. json is a bare pointer and must outlive the suite, as
// string literals and the namespace-level kDeepClip do. An empty field means that the fault lies
// with the text as a whole.
struct BadClip {
    const char* name;
    const char* json;
    const char* field;   // the field the error names
    const char* problem; // part of the message
};

class BadClipFiles : public ::testing::TestWithParam<BadClip> {};

TEST_P(BadClipFiles, NameTheFileAndTheField) {
    const auto c = GetParam();
    try {
        AnimationClip::fromText(c.json, "kick", "assets/clips/kick.json");
        // Reached only when nothing was thrown. An exception of another type passes the handler
        // below and fails the test too.
        FAIL() << c.name << " loaded";
    } catch (const ClipError& e) {
        EXPECT_EQ(e.file(), "assets/clips/kick.json");
        EXPECT_EQ(e.field(), c.field) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        // rfind with position 0 can match only at the very start, so this checks that the message
        // begins with the file name.
        EXPECT_EQ(std::string(e.what()).rfind("assets/clips/kick.json: ", 0), 0u) << e.what();
    }
}

// Wraps a list of keys in a one-second clip with a single track. It works by joining adjacent
// literals, so k must be a string literal too. The clip has no frameRate, which is what the
// frameWithoutRate case depends on.
#define KEYS(k) R"({"length": 1, "tracks": [{"path": "Bip01", "keys": [)" k "]}]}"

// Indexes in field paths count from 0 and point at the later offender: keysOutOfOrder blames
// keys[1], and duplicatePath blames tracks[1]. 1e39 is a valid double but lies above the largest
// float, about 3.4e38. The argument 18446744073709551615 is 2^64-1, which would become -1 if it
// were forced into a signed 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadClipFiles,
    ::testing::Values(
        BadClip{"notJson", "{length: 1", "", "not valid JSON"},
        BadClip{"notObject", "[1, 2]", "", "must be a JSON object"},
        BadClip{"noLength", R"({"tracks": []})", "length", "missing"},
        BadClip{"zeroLength", R"({"length": 0})", "length", "above 0"},
        BadClip{"textLength", R"({"length": "1"})", "length", "expected a number"},
        BadClip{"unknownField", R"({"length": 1, "lenght": 2})", "lenght", "unknown field"},
        BadClip{"badWrap", R"({"length": 1, "wrapMode": "loop"})", "wrapMode", "expected \"Once\""},
        BadClip{"badFrameRate", R"({"length": 1, "frameRate": -30})", "frameRate", "above 0"},
        BadClip{"badInterpolation", R"({"length": 1, "interpolation": "cubic"})", "interpolation", "\"smooth\""},
        BadClip{"tracksNotList", R"({"length": 1, "tracks": {}})", "tracks", "expected a list"},
        BadClip{"trackWithoutPath", R"({"length": 1, "tracks": [{"keys": [{"time": 0, "scale": [1,1,1]}]}]})",
                "tracks[0].path", "child path"},
        BadClip{"badPath", R"({"length": 1, "tracks": [{"path": "Bip01//Spine", "keys": [{"time": 0, "scale": [1,1,1]}]}]})",
                "tracks[0].path", "not a child path"},
        BadClip{"duplicatePath", R"({"length": 1, "tracks": [
            {"path": "a", "keys": [{"time": 0, "scale": [1,1,1]}]},
            {"path": "a", "keys": [{"time": 0, "scale": [1,1,1]}]}]})",
                "tracks[1].path", "has another track"},
        BadClip{"noKeys", R"({"length": 1, "tracks": [{"path": "a", "keys": []}]})", "tracks[0].keys", "at least one key"},
        BadClip{"keyWithoutTime", KEYS(R"({"position": [0, 0, 0]})"), "tracks[0].keys[0].time", "missing"},
        BadClip{"keyPastTheEnd", KEYS(R"({"time": 1.5, "position": [0, 0, 0]})"), "tracks[0].keys[0].time",
                "outside the clip"},
        BadClip{"negativeTime", KEYS(R"({"time": -0.1, "position": [0, 0, 0]})"), "tracks[0].keys[0].time",
                "outside the clip"},
        BadClip{"keysOutOfOrder", KEYS(R"({"time": 0.5, "position": [0,0,0]}, {"time": 0.2, "position": [1,0,0]})"),
                "tracks[0].keys[1]", "increasing time order"},
        BadClip{"frameWithoutRate", KEYS(R"({"frame": 3, "position": [0, 0, 0]})"), "tracks[0].keys[0].frame",
                "frameRate"},
        BadClip{"timeAndFrame", R"({"length": 1, "frameRate": 30, "tracks": [{"path": "a", "keys": [
            {"time": 0, "frame": 0, "position": [0, 0, 0]}]}]})",
                "tracks[0].keys[0].frame", "not both"},
        BadClip{"shortVector", KEYS(R"({"time": 0, "rotation": [0, 90]})"), "tracks[0].keys[0].rotation",
                "three numbers"},
        BadClip{"textInVector", KEYS(R"({"time": 0, "scale": [1, "1", 1]})"), "tracks[0].keys[0].scale[1]",
                "expected a number"},
        BadClip{"emptyKey", KEYS(R"({"time": 0})"), "tracks[0].keys[0]", "position, rotation or scale"},
        BadClip{"unknownKeyField", KEYS(R"({"time": 0, "pos": [0, 0, 0]})"), "tracks[0].keys[0].pos", "unknown field"},
        BadClip{"eventWithoutOperation", R"({"length": 1, "events": [{"time": 0.5}]})", "events[0].operation",
                "name of an operation"},
        BadClip{"eventPastTheEnd", R"({"length": 1, "events": [{"time": 2, "operation": "attackOn"}]})",
                "events[0].time", "outside the clip"},
        BadClip{"eventFloatArg", R"({"length": 1, "events": [{"time": 0, "operation": "hit", "arg": 1.5}]})",
                "events[0].arg", "string or an integer"},
        BadClip{"eventArgWraps", R"({"length": 1, "events": [{"time": 0, "operation": "hit", "arg": 18446744073709551615}]})",
                "events[0].arg", "out of range"},
        BadClip{"keyBeyondFloat", KEYS(R"({"time": 0, "position": [0, 1e39, 0]})"), "tracks[0].keys[0].position[1]",
                "fits a float"},
        BadClip{"nestedTooDeep", kDeepClip.c_str(), "", "levels deep"}),
    [](const auto& info) { return std::string(info.param.name); });

// Mixes keys and events given by frame with others given by time. That is allowed within one clip,
// as long as no single entry has both and the clip states its frameRate.
TEST(AnimationClip, ReadsFramesKeysAndEvents) {
    auto c = AnimationClip::fromText(R"({
        "length": 2, "wrapMode": "PingPong", "frameRate": 30, "comment": "rider wheelie",
        "tracks": [{"path": "Bip01/Bip01 Pelvis", "interpolation": "smooth", "keys": [
            {"frame": 0, "position": [0, 1, 0], "rotation": [0, 0, 0]},
            {"frame": 30, "rotation": [10, 0, 0]},
            {"time": 2, "position": [0, 2, 0], "scale": [1, 1, 1]}]}],
        "events": [{"frame": 45, "operation": "stuntOn"}, {"time": 0.25, "operation": "play", "arg": "race"}]
    })", "wheelie", "wheelie.json");
    EXPECT_FLOAT_EQ(c.length(), 2.0f);
    EXPECT_EQ(c.wrapMode(), WrapMode::PingPong);
    ASSERT_EQ(c.tracks().size(), 1u);
    const auto& t = c.tracks()[0];
    EXPECT_EQ(t.interpolation, AnimationClip::Interpolation::Smooth);
    // A key adds to just the channels it names. Of the three keys, the first and last have a
    // position, the first two a rotation and only the last a scale, hence 2, 2 and 1.
    EXPECT_EQ(t.position.keys.size(), 2u);
    EXPECT_EQ(t.rotation.keys.size(), 2u);
    EXPECT_EQ(t.scale.keys.size(), 1u);
    // Frame 30 at 30 frames a second is 1 s.
    EXPECT_FLOAT_EQ(t.rotation.keys[1].time, 1.0f);
    // Events come out in time order whatever the file's order.
    ASSERT_EQ(c.events().size(), 2u);
    EXPECT_EQ(c.events()[0].operation, "play");
    EXPECT_EQ(c.events()[0].arg, "race");
    // Frame 45 at 30 frames a second is 1.5 s, so the event written first in the file comes out
    // second.
    EXPECT_FLOAT_EQ(c.events()[1].time, 1.5f);
    EXPECT_FALSE(c.events()[1].hasArg);
}

TEST(AnimationClip, TheCacheLoadsOnceAndReportsMissingOrBadFiles) {
    test::TempDir dir;
    // A length alone makes a valid clip; tracks and events may be left out.
    dir.write("kick.json", R"({"length": 0.92})");
    dir.write("bad.json", R"({"length": 1, "tracks": [{"path": "a", "keys": [{"time": 3, "scale": [1, 1, 1]}]}]})");
    std::string error;
    const AnimationClip* a = AnimationClip::get(dir.path(), "kick", &error);
    ASSERT_TRUE(a) << error;
    EXPECT_FLOAT_EQ(a->length(), 0.92f);
    // A clip is an immutable asset: a second engine gets the same one.
    dir.write("kick.json", R"({"length": 5})");
    // The same pointer shows that the rewritten file did not replace the clip, so a holder of the
    // first pointer never sees its length jump from 0.92 to 5.
    EXPECT_EQ(AnimationClip::get(dir.path(), "kick", &error), a);

    EXPECT_EQ(AnimationClip::get(dir.path(), "absent", &error), nullptr);
    EXPECT_NE(error.find((dir / "absent.json").string()), std::string::npos) << error;
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;

    // A parse error keeps the "file: field: problem" form it has when fromText throws, so nothing
    // is lost on the way through get.
    EXPECT_EQ(AnimationClip::get(dir.path(), "bad", &error), nullptr);
    EXPECT_NE(error.find("bad.json: tracks[0].keys[0].time: outside the clip"), std::string::npos) << error;

    // Slashes as such are allowed, since clips may sit in subfolders. Refused are a leading slash,
    // an empty segment and the segments "." and "..". The wording differs from "cannot read", so a
    // bad name can be told from a missing file.
    for (const char* name : {"../kick", "/etc/passwd", "a//b", "", "tall/./kick"}) {
        EXPECT_EQ(AnimationClip::get(dir.path(), name, &error), nullptr) << name;
        EXPECT_NE(error.find("not a clip name"), std::string::npos) << name << ": " << error;
    }
}

} // namespace
} // namespace dl
