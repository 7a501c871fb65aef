/*
 * Runs the Animation component inside a live engine and judges it by the pose of the animated
 * objects. The fixture builds the chain rider, Bip01, Bip01 Pelvis, Bip01 Spine. A typical test
 * writes clip files, attaches an Animation that lists them, starts one and advances whole frames
 * at 60 a second, then reads the pelvis position, the clip's time or its weight. slide() makes
 * clips that move only the pelvis, so one number tells which clip is in effect and how far it has
 * run. Events are observed through a probe component on the same object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

// Records the animation events it receives as "operation:arg".
class AnimEventProbe : public Component {
public:
    std::vector<std::string> got;
    // The argument arrives as text even when the clip file holds an integer: "arg": 7 is recorded
    // as "hit:7".
    void hit(const std::string& arg) { got.push_back("hit:" + arg); }
    void mark() { got.push_back("mark"); }
    int count(const std::string& entry) const { return int(std::count(got.begin(), got.end(), entry)); }
};

// Clip events name operations, not C++ methods, so the probe can be reached only through the names
// registered here.
DL_COMPONENT(AnimEventProbe) { b.op("hit", &AnimEventProbe::hit).op("mark", &AnimEventProbe::mark); }

// The pelvis moves along x from `from` to `to` over the clip.
std::string slide(float length, const char* wrap, float from, float to, const std::string& extra = "") {
    // Length and last key time are printed by the same to_string call, so the key falls exactly on
    // the clip's end and is not rejected as outside it. With from equal to to, the clip is a
    // constant pose that serves as a marker. extra goes in after the track list and must therefore
    // begin with a comma.
    return R"({"length": )" + std::to_string(length) + R"(, "wrapMode": ")" + wrap +
           R"(", "tracks": [{"path": "Bip01/Bip01 Pelvis", "keys": [
               {"time": 0, "position": [)" + std::to_string(from) + R"(, 0, 0]},
               {"time": )" + std::to_string(length) + R"(, "position": [)" + std::to_string(to) + R"(, 0, 0]}]}])" +
           extra + "}";
}

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = test::makeEngine(dir.path().string());
        ASSERT_TRUE(engine);
        rider = engine->createObject("rider");
        auto* bip = engine->createObject("Bip01", rider);
        pelvis = engine->createObject("Bip01 Pelvis", bip);
        spine = engine->createObject("Bip01 Spine", pelvis);
    }

    void clip(const std::string& name, const std::string& json) { dir.write("clips/" + name + ".json", json); }

    // Only attaches the component and lists the clips; nothing plays yet. The list is filled after
    // addComponent returns, so these tests rely on the names being looked up later than that.
    Animation* animate(std::vector<std::string> names) {
        auto* a = rider->addComponent<Animation>();
        a->clips = std::move(names);
        return a;
    }

    // Counts engine frames, not scaled time: under a timeScale of 0.2, seconds(1.0) moves a clip
    // at normal speed by only 0.2 s. Rounding keeps floating error from costing a frame, so 0.2 s
    // is 12 frames and 1.1 s is 66.
    void seconds(double s) { test::frames(*engine, int(std::lround(s * 60.0))); }
    float pelvisX() const { return pelvis->transform().localPosition().x; }

    test::TempDir dir;
    std::unique_ptr<Engine> engine;
    // These point at objects living in the engine and must not be used once the object is
    // destroyed.
    GameObject* rider = nullptr;
    GameObject* pelvis = nullptr;
    GameObject* spine = nullptr;
};

struct OnceCase {
    float length;
    float speed;
    int framesToEnd; // 60 frames per second
};

class OnceClipEnds : public AnimationTest, public ::testing::WithParamInterface<OnceCase> {};

TEST_P(OnceClipEnds, AfterItsLengthOverItsSpeed) {
    const auto c = GetParam();
    clip("kick", slide(c.length, "Once", 0, 2));
    auto* a = animate({"kick"});
    EXPECT_FLOAT_EQ(a->clipLength("kick"), c.length);
    a->setSpeed("kick", c.speed);
    ASSERT_TRUE(a->play("kick"));
    // Stops one frame short of the end, so that a clip ending too early fails the test just as one
    // ending too late does.
    test::frames(*engine, c.framesToEnd - 1);
    EXPECT_TRUE(a->isPlaying("kick"));
    EXPECT_TRUE(a->isPlaying());
    test::frames(*engine, 1);
    EXPECT_FALSE(a->isPlaying("kick"));
    EXPECT_FALSE(a->isPlaying());
    // The last frame lands on the clip's final pose, which then stays.
    EXPECT_FLOAT_EQ(pelvisX(), 2.0f);
    test::frames(*engine, 10);
    EXPECT_FLOAT_EQ(pelvisX(), 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, OnceClipEnds,
                         ::testing::Values(OnceCase{1.0f, 1.0f, 60}, OnceCase{1.0f, 2.0f, 30},
                                           OnceCase{1.0f, 0.5f, 120}, OnceCase{0.5f, 1.0f, 30},
                                           OnceCase{2.16f, 1.0f, 130}));

struct WrapCase {
    const char* mode;
    double at;       // seconds after play
    float x;         // pelvis x, clip slides 0 -> 1 over 1 s
    bool playing;
};

class WrapModes : public AnimationTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapModes, SampleAndKeepPlaying) {
    const auto c = GetParam();
    clip("race", slide(1.0f, c.mode, 0, 1));
    auto* a = animate({"race"});
    ASSERT_TRUE(a->play("race"));
    seconds(c.at);
    EXPECT_NEAR(pelvisX(), c.x, 1e-3f) << c.mode << " at " << c.at;
    EXPECT_EQ(a->isPlaying("race"), c.playing) << c.mode << " at " << c.at;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WrapModes,
    ::testing::Values(WrapCase{"Once", 0.5, 0.5f, true}, WrapCase{"Once", 1.5, 1.0f, false},
                      WrapCase{"Loop", 1.5, 0.5f, true}, WrapCase{"Loop", 3.25, 0.25f, true},
                      WrapCase{"PingPong", 1.25, 0.75f, true}, WrapCase{"PingPong", 2.25, 0.25f, true},
                      WrapCase{"ClampForever", 1.5, 1.0f, true}, WrapCase{"ClampForever", 5.0, 1.0f, true}),
    [](const auto& info) { return std::string(info.param.mode) + std::to_string(info.index); });

TEST_F(AnimationTest, SetWrapModeOverridesTheClipFile) {
    clip("race", slide(1.0f, "Once", 0, 1));
    auto* a = animate({"race"});
    a->setWrapMode("race", WrapMode::Loop);
    a->play("race");
    // The file's Once would have ended the clip at 1 s with x at 1. Looping puts 2.5 s halfway
    // through the third pass.
    seconds(2.5);
    EXPECT_TRUE(a->isPlaying("race"));
    EXPECT_NEAR(pelvisX(), 0.5f, 1e-3f);
}

TEST_F(AnimationTest, PlayStopsEveryOtherClip) {
    // The constant positions 5, 9 and 7 identify the clips, so the pelvis shows which one is in
    // effect.
    clip("idle", slide(1.0f, "Loop", 5, 5));
    clip("race", slide(1.0f, "Loop", 9, 9));
    clip("kick", slide(1.0f, "Once", 7, 7));
    auto* a = animate({"idle", "race", "kick"});
    a->setLayer("kick", 2);
    a->play("idle");
    seconds(0.2);
    a->play("kick");
    EXPECT_FALSE(a->isPlaying("idle"));
    EXPECT_TRUE(a->isPlaying("kick"));
    seconds(0.1);
    EXPECT_FLOAT_EQ(pelvisX(), 7.0f);
    a->play("race"); // a lower layer still stops a higher one
    EXPECT_FALSE(a->isPlaying("kick"));
    seconds(0.1);
    EXPECT_FLOAT_EQ(pelvisX(), 9.0f);
    a->stop();
    EXPECT_FALSE(a->isPlaying());
    // A name that is not held is an ordinary answer, false or a length of 0, and does not throw.
    EXPECT_FALSE(a->play("missing"));
    EXPECT_FALSE(a->hasClip("missing"));
    EXPECT_FLOAT_EQ(a->clipLength("missing"), 0.0f);
}

TEST_F(AnimationTest, PlayingAClipAgainKeepsItsTimeButAFinishedOneStartsOver) {
    clip("race", slide(1.0f, "Loop", 0, 1));
    clip("brake", slide(1.0f, "Once", 0, 1));
    auto* a = animate({"race", "brake"});
    a->play("race");
    // Game code asks for its riding clip every frame.
    for (int i = 0; i < 30; ++i) {
        // Asking for a clip that is already running must leave its time alone. If each call
        // restarted it, the clip would never get beyond its first frame or so, instead of reaching
        // 0.5 s after 30 frames.
        a->play("race");
        engine->frame();
    }
    EXPECT_NEAR(a->time("race"), 0.5f, 1e-3f);
    a->play("brake");
    seconds(1.1);
    ASSERT_FALSE(a->isPlaying("brake"));
    // brake ran out at 1 s, so this call starts it from 0, and a quarter of a second later x is
    // 0.25. Had it kept its old time, x would have stayed at 1.
    a->play("brake");
    seconds(0.25);
    EXPECT_NEAR(pelvisX(), 0.25f, 1e-3f);
}

TEST_F(AnimationTest, CrossFadeBlendsTheWeightsOverTheFadeLength) {
    clip("race", slide(1.0f, "Loop", 0, 0));
    clip("boost", slide(1.0f, "Loop", 10, 10));
    auto* a = animate({"race", "boost"});
    a->play("race");
    seconds(0.1);
    EXPECT_FLOAT_EQ(pelvisX(), 0.0f);
    ASSERT_TRUE(a->crossFade("boost", 0.5f));
    // Half of the 0.5 s fade has passed, so both weights are near 0.5 and x is about 0.5 * 0 + 0.5
    // * 10 = 5.
    seconds(0.25);
    EXPECT_TRUE(a->isPlaying("race"));
    EXPECT_TRUE(a->isPlaying("boost"));
    EXPECT_NEAR(a->weight("boost"), 0.5f, 0.02f);
    EXPECT_NEAR(a->weight("race"), 0.5f, 0.02f);
    EXPECT_NEAR(pelvisX(), 5.0f, 0.2f);
    // In total 0.55 s have passed, just beyond the fade. The clip that was faded out must have
    // stopped by now, not merely dropped to a weight of zero.
    seconds(0.3);
    EXPECT_FALSE(a->isPlaying("race"));
    EXPECT_FLOAT_EQ(a->weight("boost"), 1.0f);
    EXPECT_FLOAT_EQ(pelvisX(), 10.0f);
}

TEST_F(AnimationTest, CrossFadeFromRestStartsAtThePartsPose) {
    clip("wave", slide(1.0f, "Loop", 10, 10));
    auto* a = animate({"wave"});
    // With no other clip playing, the fade has to blend from where the object stands. One frame
    // into a 1 s fade the weight is about 1/60, which gives x = 2 + 8/60, or roughly 2.13.
    pelvis->transform().setLocalPosition(Vec3(2, 0, 0));
    a->crossFade("wave", 1.0f);
    engine->frame();
    EXPECT_GT(pelvisX(), 2.0f);
    EXPECT_LT(pelvisX(), 3.0f);
    seconds(1.0);
    EXPECT_FLOAT_EQ(pelvisX(), 10.0f);
}

TEST_F(AnimationTest, AHigherLayerTakesItsWeightFirst) {
    // Halfway through the same fade, the pose leans towards the clip on the higher layer.
    auto halfway = [&](int fromLayer, int toLayer) {
        // Each run gets its own object, named after its layers, such as "r01", so the second run
        // does not inherit clips or weights from the first.
        auto* o = engine->createObject("r" + std::to_string(fromLayer) + std::to_string(toLayer));
        auto* p = engine->createObject("Bip01 Pelvis", engine->createObject("Bip01", o));
        auto* a = o->addComponent<Animation>();
        a->clips = {"low", "high"};
        a->setLayer("low", fromLayer);
        a->setLayer("high", toLayer);
        a->play("low");
        engine->frame();
        a->crossFade("high", 1.0f);
        seconds(0.5);
        return p->transform().localPosition().x;
    };
    // Both files must be written before halfway is called, because its play and crossFade need
    // them.
    clip("low", slide(1.0f, "Loop", 0, 0));
    clip("high", slide(1.0f, "Loop", 10, 10));
    float same = halfway(0, 0);
    float layered = halfway(0, 1);
    EXPECT_NEAR(same, 5.0f, 0.2f);
    // On one layer the equal weights average to 5. With the incoming clip higher up, only the
    // direction and a margin of 1 are checked, which leaves the exact blend open.
    EXPECT_GT(layered, same + 1.0f);
}

TEST_F(AnimationTest, AHigherLayerLeavesPartsItDoesNotAnimateToTheLayersBelow) {
    clip("race", R"({"length": 1, "wrapMode": "Loop", "tracks": [
        {"path": "Bip01/Bip01 Pelvis", "keys": [{"time": 0, "position": [1, 0, 0]}]},
        {"path": "Bip01/Bip01 Pelvis/Bip01 Spine", "keys": [{"time": 0, "position": [0, 1, 0]}]}]})");
    clip("punch", R"({"length": 1, "wrapMode": "Loop", "tracks": [
        {"path": "Bip01/Bip01 Pelvis/Bip01 Spine", "keys": [{"time": 0, "position": [0, 5, 0]}]}]})");
    auto* a = animate({"race", "punch"});
    a->setLayer("punch", 3);
    a->play("race");
    engine->frame();
    a->crossFade("punch", 0.5f);
    seconds(0.25);
    EXPECT_FLOAT_EQ(pelvisX(), 1.0f); // only race animates the pelvis
    // race puts the spine at y = 1 and punch at y = 5. A value above 2.5 means that punch has more
    // than 1.5 / 4, or 37.5%, of the mix halfway through its fade.
    EXPECT_GT(spine->transform().localPosition().y, 2.5f);
}

// framesToEnd is 60 / (timeScale * speed) for a clip of 1 s, rounded up: 0.5 * 1.7 = 0.85 gives
// 70.6, so 71.
struct ScaledCase {
    float timeScale;
    float speed;
    int framesToEnd;
};

class SlowMotion : public AnimationTest, public ::testing::WithParamInterface<ScaledCase> {};

TEST_P(SlowMotion, ClipsFollowTheScaledClock) {
    const auto c = GetParam();
    clip("death", slide(1.0f, "Once", 0, 1));
    auto* a = animate({"death"});
    a->setSpeed("death", c.speed);
    engine->time().timeScale = c.timeScale;
    a->play("death");
    test::frames(*engine, 60);
    // After one unscaled second the clip's time equals timeScale * speed: 0.2, 0.4 and 0.85 in the
    // three cases.
    EXPECT_NEAR(a->time("death"), std::min(1.0f, c.timeScale * c.speed), 1e-3f);
    // With the 60 frames above, this stops at framesToEnd - 1. The two frames that follow go one
    // past the expected end, so rounding in the scaled clock may delay it by a frame.
    test::frames(*engine, c.framesToEnd - 61);
    EXPECT_TRUE(a->isPlaying("death"));
    test::frames(*engine, 2);
    EXPECT_FALSE(a->isPlaying("death"));
}

INSTANTIATE_TEST_SUITE_P(Scales, SlowMotion,
                         ::testing::Values(ScaledCase{0.2f, 1.0f, 300}, ScaledCase{0.2f, 2.0f, 150},
                                           ScaledCase{0.5f, 1.7f, 71}));

TEST_F(AnimationTest, ATimeScaleOfZeroHoldsTheClip) {
    clip("race", slide(1.0f, "Loop", 0, 1));
    auto* a = animate({"race"});
    a->play("race");
    seconds(0.5);
    engine->time().timeScale = 0.0f;
    // 120 frames still run here, but no scaled time passes, so the clip must neither advance nor
    // lose its place.
    seconds(2.0);
    EXPECT_NEAR(a->time("race"), 0.5f, 1e-3f);
    EXPECT_NEAR(pelvisX(), 0.5f, 1e-3f);
}

struct EventCase {
    const char* mode;
    int at0, atHalf, atEnd; // fires of the events at 0, 0.5 and 1 s after 3.25 s of a 1 s clip
};

class EventPasses : public AnimationTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventPasses, FireOncePerPass) {
    const auto c = GetParam();
    clip("swing", slide(1.0f, c.mode, 0, 1, R"(, "events": [
        {"time": 0, "operation": "hit", "arg": "start"},
        {"time": 0.5, "operation": "hit", "arg": "mid"},
        {"time": 1, "operation": "hit", "arg": 7}])"));
    auto* probe = rider->addComponent<AnimEventProbe>();
    auto* a = animate({"swing"});
    a->play("swing");
    seconds(3.25);
    EXPECT_EQ(probe->count("hit:start"), c.at0) << c.mode;
    EXPECT_EQ(probe->count("hit:mid"), c.atHalf) << c.mode;
    EXPECT_EQ(probe->count("hit:7"), c.atEnd) << c.mode;
}

INSTANTIATE_TEST_SUITE_P(Modes, EventPasses,
                         ::testing::Values(EventCase{"Once", 1, 1, 1}, EventCase{"Loop", 4, 3, 3},
                                           EventCase{"PingPong", 2, 3, 2}, EventCase{"ClampForever", 1, 1, 1}),
                         [](const auto& info) { return std::string(info.param.mode); });

TEST_F(AnimationTest, EventsFireAtTheirFrameAndCanChainClips) {
    clip("kick", slide(1.0f, "Once", 0, 1, R"(, "events": [
        {"time": 0.5, "operation": "mark"}, {"time": 1, "operation": "play", "arg": "race"}])"));
    clip("race", slide(1.0f, "Loop", 5, 5));
    auto* probe = rider->addComponent<AnimEventProbe>();
    auto* a = animate({"kick", "race"});
    a->play("kick");
    // Frame 29 is at about 0.483 s, just before the event at 0.5 s, and the next frame lands on
    // it.
    test::frames(*engine, 29);
    EXPECT_TRUE(probe->got.empty());
    test::frames(*engine, 1);
    EXPECT_EQ(probe->got, std::vector<std::string>{"mark"});
    // Brings the total to 60 frames, where the end event calls Animation's own "play" at the very
    // moment kick finishes. The ending of kick must not stop the clip that has just been started.
    test::frames(*engine, 30);
    EXPECT_FALSE(a->isPlaying("kick"));
    EXPECT_TRUE(a->isPlaying("race")); // the clip's own end event played the next clip
    // race was started during the previous frame, so it gets a frame of its own before its pose is
    // checked.
    engine->frame();
    EXPECT_FLOAT_EQ(pelvisX(), 5.0f);
}

TEST_F(AnimationTest, RotationKeysAreEulerDegreesInterpolatedAsNumbers) {
    // 0 -> 360 about y is a full turn, not a standstill.
    clip("spin", R"({"length": 1, "wrapMode": "Loop", "tracks": [{"path": "Bip01", "keys": [
        {"time": 0, "rotation": [0, 0, 0]}, {"time": 1, "rotation": [0, 360, 0]}]}]})");
    clip("lean", R"({"length": 1, "tracks": [{"path": "Bip01", "keys": [
        {"time": 0, "rotation": [30, 45, 60]}]}]})");
    auto* a = animate({"spin", "lean"});
    auto* bip = rider->findChild("Bip01");
    a->play("spin");
    seconds(0.25);
    // 0 and 360 degrees are the same rotation, so blending quaternions would stand still.
    // Interpolating the angles gives 0.25 * 360 = 90 degrees here and 180 after the next quarter
    // second.
    EXPECT_LT(angleBetween(bip->transform().localRotation(), eulerToQuat(Vec3(0, 90, 0))), 0.1f);
    seconds(0.25);
    EXPECT_LT(angleBetween(bip->transform().localRotation(), eulerToQuat(Vec3(0, 180, 0))), 0.1f);
    a->play("lean");
    engine->frame();
    // Three different angles are used so that a mix-up of axes or of their order would show.
    EXPECT_LT(angleBetween(bip->transform().localRotation(), eulerToQuat(Vec3(30, 45, 60))), 0.1f);
}

TEST_F(AnimationTest, SmoothCurvesEaseThroughTheirKeys) {
    // Both clips share the same evenly spaced keys, so any difference comes from the interpolation
    // alone. It is set for the whole clip here, not on the track.
    auto clipWith = [](const char* interp) {
        return std::string(R"({"length": 2, "interpolation": ")") + interp + R"(", "tracks": [
            {"path": "Bip01/Bip01 Pelvis", "keys": [{"time": 0, "position": [0, 0, 0]},
             {"time": 1, "position": [1, 0, 0]}, {"time": 2, "position": [2, 0, 0]}]}]})";
    };
    clip("linear", clipWith("linear"));
    clip("smooth", clipWith("smooth"));
    auto* a = animate({"linear", "smooth"});
    a->play("linear");
    seconds(0.5);
    EXPECT_NEAR(pelvisX(), 0.5f, 1e-3f);
    a->play("smooth");
    seconds(0.5);
    EXPECT_LT(pelvisX(), 0.45f); // eases out of the first key
    EXPECT_GT(pelvisX(), 0.2f);
    seconds(0.5);
    EXPECT_NEAR(pelvisX(), 1.0f, 1e-3f); // and passes through the next
}

TEST_F(AnimationTest, PartsThatAreMissingOrDestroyedAreSkipped) {
    clip("race", R"({"length": 1, "wrapMode": "Loop", "tracks": [
        {"path": "Bip01/Bip01 Pelvis", "keys": [{"time": 0, "position": [3, 0, 0]}]},
        {"path": "Bip01/Bip01 Pelvis/Bip01 Spine", "keys": [{"time": 0, "position": [0, 3, 0]}]},
        {"path": "Bip01/Bip01 Tail", "keys": [{"time": 0, "position": [0, 0, 3]}]}]})");
    auto* a = animate({"race"});
    a->play("race");
    // There is no Bip01 Tail object yet. Its track is passed over and the other tracks still
    // apply.
    engine->frame();
    EXPECT_FLOAT_EQ(pelvisX(), 3.0f);
    // The clip is still running with a track for this object. From here on the fixture's spine
    // pointer must not be used.
    engine->destroy(spine);
    seconds(0.5);
    EXPECT_FLOAT_EQ(pelvisX(), 3.0f);
    // A part added later is picked up the next time the clip starts.
    auto* tail = engine->createObject("Bip01 Tail", rider->findChild("Bip01"));
    // Needed because play leaves a running clip as it is; only a clip that has been stopped starts
    // afresh and looks for its parts again.
    a->stop();
    a->play("race");
    engine->frame();
    EXPECT_FLOAT_EQ(tail->transform().localPosition().z, 3.0f);
}

TEST_F(AnimationTest, ClipsInSubfoldersPlayByTheirLastName) {
    clip("tallguy/kick", slide(0.92f, "Once", 0, 1));
    clip("fatguy/kick", slide(1.0f, "Once", 0, 1));
    // The list takes the path below clips/, while every other call takes the part after the last
    // slash. Two components can therefore hold different clips under the same name, told apart
    // here by their lengths of 0.92 and 1.
    auto* a = animate({"tallguy/kick"});
    EXPECT_TRUE(a->hasClip("kick"));
    EXPECT_FLOAT_EQ(a->clipLength("kick"), 0.92f);
    auto* other = engine->createObject("fat")->addComponent<Animation>();
    other->clips = {"fatguy/kick"};
    EXPECT_FLOAT_EQ(other->clipLength("kick"), 1.0f);
}

TEST_F(AnimationTest, RegisteredFieldsAndOperationsWorkByName) {
    clip("idle", slide(1.0f, "Loop", 4, 4));
    clip("race", slide(1.0f, "Loop", 6, 6));
    const TypeInfo* t = TypeRegistry::instance().find("Animation");
    ASSERT_TRUE(t);
    for (const char* f : {"clips", "defaultClip", "playAutomatically"}) EXPECT_TRUE(t->field(f)) << f;
    ASSERT_TRUE(t->op("play"));
    EXPECT_EQ(t->op("play")->arg, OpArg::String);
    ASSERT_TRUE(t->op("stop"));

    // A scene-style object: fields set before it wakes, default clip played on activation.
    auto detached = engine->createDetached("menuRider");
    auto* a = static_cast<Animation*>(detached->addComponentByName("Animation"));
    ASSERT_TRUE(a);
    // set returns an error text that is empty when the value was accepted.
    ASSERT_EQ(t->field("clips")->set(static_cast<Component*>(a), Json::array({"idle", "race"}), nullptr, nullptr), "");
    ASSERT_EQ(t->field("defaultClip")->set(static_cast<Component*>(a), Json("race"), nullptr, nullptr), "");
    ASSERT_EQ(t->field("playAutomatically")->set(static_cast<Component*>(a), Json(true), nullptr, nullptr), "");
    std::vector<std::unique_ptr<GameObject>> objs;
    objs.push_back(std::move(detached));
    std::vector<GameObject*> roots;
    // The fields have to be in place before this call, which activates the object and so triggers
    // playAutomatically. race is second in the list, so it is playing because of defaultClip and
    // not because of its position.
    engine->commit(objs, roots);
    EXPECT_TRUE(a->isPlaying("race"));

    EXPECT_TRUE(a->call("play", std::string("idle")));
    EXPECT_TRUE(a->isPlaying("idle"));
    EXPECT_FALSE(a->isPlaying("race"));
    EXPECT_TRUE(a->call("stop"));
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(AnimationTest, ABadClipIsNotHeldAndTheOthersStillPlay) {
    clip("race", slide(1.0f, "Loop", 0, 1));
    clip("broken", R"({"length": -1})");
    // The broken clip comes first on purpose: a failure there must not keep the later names from
    // loading.
    auto* a = animate({"broken", "race", "absent"});
    EXPECT_FALSE(a->hasClip("broken"));
    EXPECT_FALSE(a->hasClip("absent"));
    EXPECT_FALSE(a->play("broken"));
    EXPECT_TRUE(a->play("race"));
}

TEST_F(AnimationTest, CopiesAnimateTheirOwnParts) {
    clip("race", slide(1.0f, "Loop", 8, 8));
    animate({"race"});
    auto* copy = engine->instantiate(rider);
    auto* a = copy->getComponent<Animation>();
    ASSERT_TRUE(a);
    // Only the copy is played. If its tracks still led to the original's objects, the rider's
    // pelvis would move to 8 instead of staying at 0.
    a->play("race");
    engine->frame();
    EXPECT_FLOAT_EQ(copy->findChild("Bip01/Bip01 Pelvis")->transform().localPosition().x, 8.0f);
    EXPECT_FLOAT_EQ(pelvisX(), 0.0f);
}

} // namespace
} // namespace dl
