// The bike prefab, the rider's clips, the outfit and paint, and the sound switch.
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "platform/headless/RecordingAudio.h"
#include "player/BikeRig.h"
#include "player/floatingScore.h"
#include "player/heavyBikeTurnControls.h"
#include "player/turnLevelcontrols.h"
#include "profile/ProfileKeys.h"

namespace dl::test {
namespace {

// The parameter is the rig's bikeCount, 1 for the heavy bike and 2 for the cruiser. Expectations
// that differ between the two are chosen from it inside each test.
class BikeKinds : public ::testing::TestWithParam<int> {};

TEST_P(BikeKinds, ShowTheChosenRiderWithItsController) {
    BikeRig rig({.bikeCount = GetParam()});
    ASSERT_EQ(rig.error(), "");
    const bool cruiser = GetParam() == 2;
    heavyBikeTurns& m = rig.motion();
    EXPECT_EQ(m.levelID, cruiser ? 0 : 1);
    EXPECT_EQ(m.tallguy->activeSelf(), !cruiser);
    EXPECT_EQ(m.fatguy->activeSelf(), cruiser);
    // The player must be the same object as the rider that is switched on, not merely one of the
    // right kind.
    EXPECT_EQ(m.player.get(), cruiser ? m.fatguy.get() : m.tallguy.get());
    // Exactly one of the two script pointers is set, matching the chosen bike.
    EXPECT_EQ(bool(m.heavyBikeScript), !cruiser);
    EXPECT_EQ(bool(m.harleyBikescript), cruiser);
    EXPECT_STREQ(rig.rider().typeName().c_str(), cruiser ? "turnLevelcontrols" : "heavyBikeTurnControls");
    // Names other components test: "Fat" picks the cruiser rider, "Player" the heavy one.
    const std::string& name = m.player->name();
    // The absence of "Fat" matters as much as its presence: a heavy rider with it in the name
    // would be taken for the cruiser's.
    EXPECT_EQ(name.find("Fat") != std::string::npos, cruiser);
    EXPECT_NE(name.find(cruiser ? "Fatguy" : "Player"), std::string::npos);
    for (const char* child : {"biker-v3", cruiser ? "bike_body" : "bike_crb", "shadow",
                              "Bip01/Bip01 Pelvis/Bip01 Spine/Bip01 Spine1/Bip01 Neck/Bip01 L Clavicle/Bip01 L UpperArm/"
                              "Bip01 L Forearm/Bip01 L Hand"})
        EXPECT_TRUE(m.player->findChild(child)) << child;
}

TEST_P(BikeKinds, StartTheRaceAfterTheRiderStartRoutine) {
    BikeRig rig({.bikeCount = GetParam()});
    ASSERT_EQ(rig.error(), "");
    // Two frames are too early for the start and 0.05 s plus one frame is enough. The first check
    // shows that the flag is raised by the delayed routine and was not already set when the scene
    // was built.
    rig.frames(2);
    EXPECT_FALSE(rig.engine().shared().get<HandleArrowShared>().start);
    rig.gameSeconds(0.05);
    rig.frames(1);
    EXPECT_TRUE(rig.engine().shared().get<HandleArrowShared>().start);
    EXPECT_TRUE(rig.bikeState().startRace);
    EXPECT_TRUE(rig.flags().startGame);
    EXPECT_EQ(rig.flags().score, 1000) << "the running wallet starts at the profile cash";
}

TEST_P(BikeKinds, PlayTheClipsTheRulesTimeBy) {
    BikeRig rig({.bikeCount = GetParam()});
    ASSERT_EQ(rig.error(), "");
    Animation* a = rig.rider().animation();
    ASSERT_TRUE(a);
    struct Len {
        const char* clip;
        float length;
    };
    // These four are the stunt clips, and their exact lengths matter to rules that wait for them.
    // The clips in the next list only have to exist with some length.
    for (Len l : {Len{"oneWheeling", 3.667f}, Len{"stunt2", 2.16f}, Len{"stunt4", 6.5f}, Len{"stunt5", 3.167f}})
        EXPECT_FLOAT_EQ(a->clipLength(l.clip), l.length) << l.clip;
    for (const char* clip : {"race", "boost", "brake", "punch", "kick", "attack", "death", "survive", "unstable",
                             "bikejump", "idle", "waveHand"})
        EXPECT_GT(a->clipLength(clip), 0.0f) << clip;
    rig.startRace();
    // For the heavy bike both halves ask for "race", so nothing else passes. The cruiser may still
    // be in "idle".
    EXPECT_TRUE(a->isPlaying(GetParam() == 1 ? "race" : "idle") || a->isPlaying("race"));
}

TEST_P(BikeKinds, DressInTheGarageChoices) {
    // The choices go in through the rig's profile hook, so they are part of its setup and not a
    // change made to a rider already dressed.
    BikeRig rig({.bikeCount = GetParam(), .profile = [](Preferences& p) {
                     p.setString(key::shirtColor, "shirt4");
                     p.setString(key::bikeColor, "blue");
                 }});
    ASSERT_EQ(rig.error(), "");
    rig.frames(1);
    const bool heavy = GetParam() == 1;
    EXPECT_EQ(rig.rider().biker, "shirt4");
    // The profile holds the bare colour and the controller adds the kind in front: "blue" becomes
    // "heavyblue" or "harleyblue".
    EXPECT_EQ(rig.rider().bike, heavy ? "heavyblue" : "harleyblue");
    GameObject* model = rig.rider().gameObject();
    // The controller's own strings were checked above. The meshes are checked too, so a choice
    // that is noted but never painted on fails.
    GameObject* torso = model->findChild("Bip01/Bip01 Pelvis/Bip01 Spine/torsoMesh");
    ASSERT_TRUE(torso);
    EXPECT_EQ(torso->getComponent<MeshRenderer>()->texture(), "shirt4");
    GameObject* tank = model->findChild(heavy ? "bike_crb/paint/bike_crb" : "bike_body/paint/bike_body");
    ASSERT_TRUE(tank);
    EXPECT_EQ(tank->getComponent<MeshRenderer>()->texture(), heavy ? "heavyblue" : "harleyblue");
}

TEST_P(BikeKinds, KeepTheSceneLooksForChoicesOutsideTheLists) {
    BikeRig rig({.bikeCount = GetParam(), .profile = [](Preferences& p) {
                     p.setString(key::shirtColor, "shirt11");
                     p.setString(key::bikeColor, "green");
                 }});
    ASSERT_EQ(rig.error(), "");
    rig.frames(1);
    GameObject* model = rig.rider().gameObject();
    // Neither stored value is accepted, so the shirt stays "shirt1" and the paint stays yellow.
    // The whole texture name is compared, so "shirt11" cannot pass for "shirt1".
    EXPECT_EQ(model->findChild("Bip01/Bip01 Pelvis/Bip01 Spine/torsoMesh")->getComponent<MeshRenderer>()->texture(), "shirt1");
    GameObject* tank = model->findChild(GetParam() == 1 ? "bike_crb/paint/bike_crb" : "bike_body/paint/bike_body");
    EXPECT_EQ(tank->getComponent<MeshRenderer>()->texture(), GetParam() == 1 ? "heavyyellow" : "harleyyellow");
}

TEST_P(BikeKinds, SoundOffSilencesEngineAndStrikesAcrossRevival) {
    // Sound is switched off in the profile before the rig is built, then the ride, a strike, a
    // crash, a death and a revival follow. Each is a point where a sound could start, and the
    // revival could also switch the audio source back on.
    BikeRig rig({.bikeCount = GetParam(), .profile = [](Preferences& p) { p.setInt(key::SoundOff, 1); }});
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    rig.handOver();
    rig.gameSeconds(2.0);
    auto* audio = dynamic_cast<RecordingAudio*>(rig.engine().audio());
    ASSERT_TRUE(audio);
    // The ride is checked on its own first, so a failure here points to the engine or ramp loop
    // and not to the crash or the revival.
    EXPECT_EQ(audio->countPlays("engine"), 0);
    EXPECT_EQ(audio->countPlays("rampLoop"), 0);
    rig.rider().leftPunchbool = true;
    rig.frames(2);
    rig.rider().CrashPlayer();
    rig.rider().carCrash();
    rig.frames(2);
    rig.motion().revivalStart();
    rig.rider().RevivalStart();
    rig.gameSeconds(2.0);
    // The source itself must stay disabled after the revival, as an enabled one could be heard
    // later even if nothing has played yet.
    EXPECT_FALSE(rig.rider().gameObject()->getComponent<AudioSource>()->enabled());
    for (const char* clip : {"engine", "rampLoop", "kick", "punch", "grunt", "hit", "death", "hurt"})
        EXPECT_EQ(audio->countPlays(clip), 0) << clip;
}

TEST_P(BikeKinds, WithSoundTheEngineRunsAndStrikesAreHeard) {
    BikeRig rig({.bikeCount = GetParam()});
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    rig.handOver();
    // Both the hand-over and two seconds of riding come first; without the hand-over the rider's
    // own audio source is still off, as the next test asserts.
    rig.gameSeconds(2.0);
    auto* audio = dynamic_cast<RecordingAudio*>(rig.engine().audio());
    ASSERT_TRUE(audio);
    EXPECT_GE(audio->countPlays("engine"), 1);
    rig.rider().leftPunchbool = true;
    rig.frames(2);
    // The same flag gives a different sound for each kind: the heavy rider's left strike plays
    // "kick", the cruiser's plays "punch". One strike must give one of these and one grunt.
    EXPECT_EQ(audio->countPlays(GetParam() == 1 ? "kick" : "punch"), 1);
    EXPECT_EQ(audio->countPlays("grunt"), 1);
}

// Before the rider's own audio is switched on, only the sounds that do not
// need it are heard: the heavy rider's blows from opponents, never obstacle hurts.
TEST_P(BikeKinds, HurtSoundsFollowTheRidersOwnAudioAsTheKindSays) {
    BikeRig rig({.bikeCount = GetParam()});
    ASSERT_EQ(rig.error(), "");
    // The hand-over is left out on purpose: it is what keeps the rider's audio source disabled
    // here, and the assertion below makes sure of that before any blow is dealt.
    rig.startRace();
    auto* audio = dynamic_cast<RecordingAudio*>(rig.engine().audio());
    ASSERT_TRUE(audio);
    ASSERT_FALSE(rig.rider().gameObject()->getComponent<AudioSource>()->enabled());
    rig.rider().CrashPlayer();
    // The heavy rider's hit is heard although its own source is off, while the cruiser's is not.
    EXPECT_EQ(audio->countPlays("hit"), GetParam() == 1 ? 1 : 0);
    rig.rider().unstablebike();
    rig.rider().colliding();
    EXPECT_EQ(audio->countPlays("hurt"), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BikeKinds, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param == 1 ? "heavy" : "cruiser"; });

TEST(RiderStunts, CycleThroughTheFourWhenNotBoostingAndScoreOnTheCruiser) {
    BikeRig heavy;
    ASSERT_EQ(heavy.error(), "");
    heavy.startRace();
    heavy.handOver();
    // The fifth entry repeats the first, which proves that the cycle wraps after four stunts.
    const char* expected[] = {"oneWheeling", "stunt2", "stunt4", "stunt5", "oneWheeling"};
    for (const char* clip : expected) {
        heavy.rider().stuntbool = true;
        heavy.frames(1);
        EXPECT_TRUE(heavy.rider().isStunting);
        EXPECT_TRUE(heavy.rider().animation()->isPlaying(clip)) << clip;
        // The stunt is ended by hand to save waiting for its timer. The pending timed call is then
        // cancelled, or it could fire during the next stunt and end that one early.
        heavy.rider().stuntOn();
        heavy.rider().cancelInvoke("stuntOn");
    }
    // Five stunts leave the heavy rider's score at its starting 1000.
    EXPECT_EQ(heavy.flags().score, 1000);

    BikeRig cruiser({.bikeCount = 2});
    ASSERT_EQ(cruiser.error(), "");
    cruiser.startRace();
    cruiser.rider().stuntbool = true;
    cruiser.frames(1);
    EXPECT_TRUE(cruiser.rider().animation()->isPlaying("oneWheeling"));
    // The stunt is over after 3.4 s, a little before the 3.667 s clip would run out, and the
    // reward takes the score from 1000 to 1050.
    cruiser.gameSeconds(3.4);
    EXPECT_FALSE(cruiser.rider().isStunting);
    EXPECT_EQ(cruiser.flags().score, 1050);
    // The "+50" rises in yellow from above the rider, then goes away by itself.
    auto* popup = cruiser.engine().findObjectOfType<floatingScore>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->text, "+50");
    // Yellow has no blue in it, so the third colour component must be zero.
    EXPECT_FLOAT_EQ(popup->color.z, 0.0f);
    EXPECT_GT(popup->transform().position().y, cruiser.rider().transform().position().y + 1.5f);
    cruiser.gameSeconds(1.6);
    EXPECT_FALSE(cruiser.engine().findObjectOfType<floatingScore>());
}

TEST(RiderTimeScale, RecoversWithinAFewFramesOfSetTime) {
    BikeRig rig;
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    rig.time().timeScale = 0.2f;
    // The physics step is scaled along with time: 0.2 times the normal 0.02 is 0.004. The loop
    // checks that the step never goes past 0.02 on the way back.
    rig.time().fixedDeltaTime = 0.004f;
    rig.rider().setTime();
    int frames = 0;
    // The limit of 120 frames only keeps a recovery that never ends from hanging the test. The
    // real demand is fewer than 60.
    while (rig.rider().setTimeScale && frames < 120) {
        rig.frames(1);
        ++frames;
        EXPECT_LE(rig.time().fixedDeltaTime, 0.02f);
    }
    EXPECT_FALSE(rig.rider().setTimeScale);
    EXPECT_LT(frames, 60);
    // Recovery may stop just short of full speed, so 0.985 is enough.
    EXPECT_GE(rig.time().timeScale, 0.985f);
}

} // namespace
} // namespace dl::test
