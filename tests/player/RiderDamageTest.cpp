// Hit counting, wobbles and the two deaths, for both riders.
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/Animation.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "player/BikeRig.h"

namespace dl::test {
namespace {

// What a case does to the rider, in order. WobbleEnds is not a hit but a wait between two of them.
enum class Hit { Obstacle, Melee, Bat, Axe, Fatal, WobbleEnds };
enum class Death { None, Ragdoll, Survival };

// One row of the table: the blows to apply and the state expected after the last one.
struct DamageCase {
    const char* label;
    int bikeCount;
    std::vector<Hit> hits;
    int attackCount;  // afterwards
    int counter;      // the bike's hit display
    Death death;
};

// Used by gtest when it prints a case. Heavy and cruiser rows share labels, so the kind of bike is
// added to tell them apart.
std::ostream& operator<<(std::ostream& os, const DamageCase& c) {
    return os << c.label << (c.bikeCount == 2 ? " (cruiser)" : " (heavy)");
}

void apply(BikeRig& rig, Hit h) {
    RiderController& r = rig.rider();
    switch (h) {
    case Hit::Obstacle: r.colliding(); break;
    case Hit::Melee: r.CrashPlayer(); break;
    case Hit::Bat: r.CrashPlayer("bat"); break;
    case Hit::Axe: r.CrashPlayer("axe"); break;
    case Hit::Fatal: r.carCrash(); break;
    // Waits out the wobble clip with 0.05 seconds to spare. Without this step the next obstacle or
    // melee hit falls into the wobble and is not counted.
    case Hit::WobbleEnds: rig.gameSeconds(r.animation()->clipLength("unstable") + 0.05); break;
    }
}

using H = Hit;
// Three counted hits kill, and the count stops there: two bat blows of two each give 3, not 4. The
// riders differ in how weapons kill them: a fatal bat or axe blow makes a ragdoll of the heavy
// rider but is a survival death for the cruiser. Plain melee ends in survival and obstacles in a
// ragdoll for both.
const DamageCase kCases[] = {
    {"two obstacle hits wobble", 1, {H::Obstacle, H::WobbleEnds, H::Obstacle}, 2, 2, Death::None},
    {"the third obstacle hit kills", 1, {H::Obstacle, H::WobbleEnds, H::Obstacle, H::WobbleEnds, H::Obstacle}, 3, 3, Death::Ragdoll},
    {"an obstacle hit during a wobble is not counted", 1, {H::Obstacle, H::Obstacle}, 1, 1, Death::None},
    {"two obstacle hits wobble", 2, {H::Obstacle, H::WobbleEnds, H::Obstacle}, 2, 2, Death::None},
    {"the third obstacle hit kills", 2, {H::Obstacle, H::WobbleEnds, H::Obstacle, H::WobbleEnds, H::Obstacle}, 3, 3, Death::Ragdoll},
    {"three melee hits end in a survival death", 1, {H::Melee, H::WobbleEnds, H::Melee, H::WobbleEnds, H::Melee}, 3, 3, Death::Survival},
    {"three melee hits end in a survival death", 2, {H::Melee, H::WobbleEnds, H::Melee, H::WobbleEnds, H::Melee}, 3, 3, Death::Survival},
    {"a melee hit during a wobble is ignored", 1, {H::Melee, H::Melee}, 1, 1, Death::None},
    {"a bat blow counts two", 1, {H::Bat}, 2, 2, Death::None},
    {"a bat blow counts two", 2, {H::Bat}, 2, 2, Death::None},
    {"a second bat blow kills", 1, {H::Bat, H::WobbleEnds, H::Bat}, 3, 3, Death::Ragdoll},
    {"a second bat blow kills", 2, {H::Bat, H::WobbleEnds, H::Bat}, 3, 3, Death::Survival},
    {"an axe blow kills at once", 1, {H::Axe}, 3, 2, Death::Ragdoll},
    {"an axe blow kills at once", 2, {H::Axe}, 3, 2, Death::Survival},
    {"an axe blow on two hits kills", 1, {H::Melee, H::WobbleEnds, H::Melee, H::WobbleEnds, H::Axe}, 3, 3, Death::Ragdoll},
    {"a fatal contact kills at once", 1, {H::Fatal}, 3, 3, Death::Ragdoll},
    {"a fatal contact kills at once", 2, {H::Fatal}, 3, 3, Death::Ragdoll},
    {"a fatal contact after a wobble", 1, {H::Obstacle, H::Fatal}, 3, 3, Death::Ragdoll},
};

class RiderDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(RiderDamage, CountsHitsAndEndsTheRunAsTheRulesSay) {
    const DamageCase& c = GetParam();
    BikeRig rig({.bikeCount = c.bikeCount});
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    for (Hit h : c.hits) apply(rig, h);
    RiderController& r = rig.rider();
    EXPECT_EQ(r.attackCount, c.attackCount);
    // The row's counter is compared only while the rider lives. After a death the display must
    // read 3 whatever the row holds, as with the single axe blow, whose row says 2.
    EXPECT_EQ(rig.motion().counter, c.death == Death::None ? c.counter : 3);
    EXPECT_EQ(rig.flags().isdead, c.death != Death::None);
    EXPECT_EQ(rig.bikeState().isdead, c.death != Death::None);
    // The two deaths exclude each other: crash marks the survival death and an existing ragdoll
    // marks the other, so a row also fails if both happen.
    EXPECT_EQ(r.crash, c.death == Death::Survival);
    EXPECT_EQ(bool(r.ragdoll), c.death == Death::Ragdoll);
    if (c.death == Death::Ragdoll) {
        // The ragdoll takes the place of the rider's model, which must be hidden or two bodies
        // would be seen.
        EXPECT_FALSE(rig.rider().gameObject()->findChild("biker-v3")->activeSelf());
        ASSERT_TRUE(r.ragdoll_rigid);
        EXPECT_EQ(r.ragdoll_rigid->name(), "Bip01");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RiderDamage, ::testing::ValuesIn(kCases));

// The parameter is the rig's bikeCount: 1 for the heavy bike, 2 for the cruiser.
class BothRiders : public ::testing::TestWithParam<int> {};

TEST_P(BothRiders, AStrikingRiderIsImmuneToMelee) {
    BikeRig rig({.bikeCount = GetParam()});
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    // Set by hand, with no frame run afterwards, so no update can end the strike before the blows
    // land.
    rig.rider().isAttacking = true;
    rig.rider().CrashPlayer();
    rig.rider().CrashPlayer("axe");
    EXPECT_EQ(rig.rider().attackCount, 0);
    EXPECT_FALSE(rig.flags().isdead);
}

TEST_P(BothRiders, TheShieldKeepsMeleeAndWeaponsOff) {
    BikeRig rig({.bikeCount = GetParam(), .level = 7});
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    // The shield comes from starting on level 7. This guards the test: without a shield the zero
    // count below would not be the expected result.
    ASSERT_TRUE(rig.bikeState().isShielded);
    rig.rider().CrashPlayer();
    rig.rider().CrashPlayer("bat");
    rig.rider().CrashPlayer("axe");
    EXPECT_EQ(rig.rider().attackCount, 0);
    rig.rider().carCrash();
    // A fatal contact still kills the heavy-bike rider; a shielded cruiser survives it.
    EXPECT_EQ(rig.flags().isdead, GetParam() == 1);
}

TEST_P(BothRiders, DiesOnceUntilRevival) {
    BikeRig rig({.bikeCount = GetParam()});
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    rig.rider().carCrash();
    ASSERT_TRUE(rig.flags().isdead);
    // Kept for comparison: a second death would leave a different ragdoll object here.
    GameObject* first = rig.rider().ragdoll.get();
    rig.rider().collideOnce = true; // even a re-armed death routine is not reached through the guards
    rig.rider().carCrash();
    rig.rider().CrashPlayer();
    EXPECT_EQ(rig.rider().ragdoll.get(), first);
    EXPECT_FALSE(rig.rider().crash);
}

TEST_P(BothRiders, OnMineLevelsNoRagdollIsMadeAndTheRiderStaysVisible) {
    BikeRig rig({.bikeCount = GetParam(), .level = 12});
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    // A shielded cruiser survives a fatal contact, so the shield is taken off to make sure both
    // riders die.
    rig.bikeState().isShielded = false;
    rig.rider().carCrash();
    ASSERT_TRUE(rig.flags().isdead);
    // A few frames pass so that a ragdoll made with a delay would be noticed too.
    rig.frames(3);
    EXPECT_FALSE(rig.rider().ragdoll);
    EXPECT_TRUE(rig.rider().gameObject()->findChild("biker-v3")->activeInHierarchy());
}

TEST_P(BothRiders, ARagdollDeathOpensTheRevivalScreenLater) {
    BikeRig rig({.bikeCount = GetParam()});
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    rig.engine().shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::Idle;
    rig.rider().carCrash();
    // The screen opens later for the cruiser. The mode is checked 0.1 seconds before and after the
    // delay, so at 1.4 and 1.6 seconds for the heavy rider.
    const float delay = GetParam() == 1 ? 1.5f : 1.7f;
    rig.gameSeconds(delay - 0.1);
    EXPECT_EQ(rig.engine().shared().get<EndlessmodeGraphicsShared>().gameMode, game_mode::Idle);
    rig.gameSeconds(0.2);
    EXPECT_EQ(rig.engine().shared().get<EndlessmodeGraphicsShared>().gameMode, game_mode::Revival);
}

TEST_P(BothRiders, ASurvivalDeathStopsTheBikeAndKeepsTheDeathStep) {
    BikeRig rig({.bikeCount = GetParam()});
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    rig.engine().shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::Idle;
    rig.gameSeconds(1.0);
    // Calling unstablebike after each hit ends the wobble directly, so all three hits count
    // without a frame passing. The checks that follow therefore see the state at the moment of
    // death.
    for (int i = 0; i < 3; ++i) {
        rig.rider().CrashPlayer();
        rig.rider().unstablebike();
    }
    ASSERT_TRUE(rig.rider().crash);
    EXPECT_EQ(rig.engine().shared().get<EndlessmodeGraphicsShared>().gameMode, game_mode::Revival)
        << "the revival screen opens at once";
    EXPECT_FLOAT_EQ(rig.time().timeScale, 1.0f);
    const float step = GetParam() == 1 ? 0.006f : 0.02f; // only the heavy rider slows down first
    EXPECT_FLOAT_EQ(rig.time().fixedDeltaTime, step);
    EXPECT_NEAR(rig.bike()->transform().position().y, 0.1f, 1e-4f);
    rig.gameSeconds(1.0);
    EXPECT_FLOAT_EQ(rig.time().fixedDeltaTime, step) << "the step stays until revival";
    EXPECT_LT(rig.bike()->getComponent<Rigidbody>()->speed(), 0.5f);
}

TEST_P(BothRiders, ReEntryKeepsTheHitCountSoTheNextHitIsFatal) {
    BikeRig rig({.bikeCount = GetParam()});
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    rig.rider().carCrash();
    ASSERT_TRUE(rig.flags().isdead);
    // deathOn clears the dead flag and the hit display but leaves attackCount at 3, so the display
    // reads 0 while the next counted hit is still fatal.
    rig.rider().deathOn();
    EXPECT_EQ(rig.motion().counter, 0);
    EXPECT_FALSE(rig.flags().isdead);
    EXPECT_TRUE(rig.rider().skipClicked);
    EXPECT_FLOAT_EQ(rig.time().fixedDeltaTime, 0.02f);
    // skipClicked is a passing state that clears itself within 1.1 game seconds; the hit is made
    // only after that.
    rig.gameSeconds(1.1);
    EXPECT_FALSE(rig.rider().skipClicked);
    rig.rider().colliding();
    EXPECT_TRUE(rig.flags().isdead) << "attackCount stayed at 3";
}

// Unlike deathOn, a full revival also resets attackCount, so the hit at the end counts as the
// first of three.
TEST(RiderRevival, PutsTheRiderBackWithAFreshCount) {
    BikeRig rig;
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    rig.rider().carCrash();
    rig.frames(5);
    ASSERT_TRUE(rig.flags().isdead);
    // The bike is reset before the rider, the same order the drive test for revival uses.
    rig.motion().revivalStart();
    rig.rider().RevivalStart();
    EXPECT_FALSE(rig.flags().isdead);
    EXPECT_FALSE(rig.bikeState().isdead);
    EXPECT_TRUE(rig.bikeState().startRace);
    EXPECT_EQ(rig.rider().attackCount, 0);
    EXPECT_EQ(rig.motion().counter, 0);
    // 1000 is the cash that BikeRig writes into the profile.
    EXPECT_EQ(rig.flags().score, 1000) << "the wallet restarts from the profile";
    EXPECT_TRUE(rig.rider().gameObject()->findChild("biker-v3")->activeSelf());
    // The ragdoll is switched off but still exists, so the pointer can be read here.
    EXPECT_FALSE(rig.rider().ragdoll->activeSelf());
    rig.frames(2);
    EXPECT_TRUE(rig.flags().startGame) << "the bike's next driven step starts the rider again";
    rig.rider().colliding();
    EXPECT_EQ(rig.rider().attackCount, 1);
}

TEST(RiderRevival, TimeOverBrakesAndEndsInGameOver) {
    for (int bike : {1, 2}) {
        BikeRig rig({.bikeCount = bike});
        ASSERT_EQ(rig.error(), "");
        rig.startRace();
        rig.gameSeconds(2.0);
        const float before = rig.bike()->getComponent<Rigidbody>()->speed();
        ASSERT_GT(before, 1.0f);
        rig.flags().timeover = true;
        rig.frames(2);
        // Slowing within two frames is required of the heavy bike only; the cruiser is held just
        // to the game over that follows.
        if (bike == 1) {
            EXPECT_LT(rig.bike()->getComponent<Rigidbody>()->speed(), before);
        }
        // The race ends when the brake clip is over, so the wait is taken from the clip's own
        // length plus 0.1 seconds.
        rig.gameSeconds(rig.rider().animation()->clipLength("brake") + 0.1);
        EXPECT_EQ(rig.engine().shared().get<EndlessmodeGraphicsShared>().gameMode, game_mode::GameOver) << bike;
    }
}

// Names the runs heavy and cruiser in place of bare indexes. gtest needs these names to be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(Kinds, BothRiders, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param == 1 ? "heavy" : "cruiser"; });

} // namespace
} // namespace dl::test
