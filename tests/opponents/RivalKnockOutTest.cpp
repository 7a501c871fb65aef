// A rival's hit counter in the race scene: what each weapon pays and counts,
// the stagger, the knock-out and the rider's way back into the race.
#include <gtest/gtest.h>

#include "engine/core/Preferences.h"
#include "engine/core/SharedState.h"
#include "opponents/Rivals.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "world/PhycamViews.h"

namespace dl::test {
namespace {

constexpr float kStagger = 1.05f; // a little over the stagger clip

// One reading of the four places a hit's pay goes to. The first two count from zero in a new race,
// while the wallets start from the saved cash.
struct Points {
    int bike, cash, heavyWallet, cruiserWallet;
};

Points points(Race& race) {
    auto& s = race.shared();
    return {s.get<HeavyBikeTurnsShared>().score, s.get<HeavyBikeTurnsShared>().opponentCrashedCash,
            s.get<HeavyBikeTurnControlsShared>().score, s.get<TurnLevelcontrolsShared>().score};
}

// What one weapon must do to a fresh rider. Pay and units are independent: a shotgun pays 166 like
// a punch but counts 3 units like an axe. A knock-out needs 3 units in total, so a bat with 2 a
// hit takes two hits (2 + 2 = 4) and a punch takes three.
struct HitRow {
    const char* weapon;
    int points;           // paid by the first hit
    int units;            // counted by the first hit (3 or more knocks a fresh rider out)
    int hitsToKnockOut;
    const char* counter;  // profile counter of the knock-out
    bool celebration;     // the kill-cam's slow motion
};

class HitTable : public ::testing::TestWithParam<HitRow> {};

// Lands the first hit and checks its pay and count, then repeats the weapon until the knock-out.
// The final checks follow the last hit with no frame in between, because the crashed flags are
// cleared soon afterwards when the rider is taken out.
TEST_P(HitTable, PaysCountsAndKnocksOut) {
    const HitRow& row = GetParam();
    Race race({.level = 1});
    race.startRacing();
    Rival r = leftRival(race);
    ASSERT_TRUE(r.hits && r.kick && r.pursuit);
    const int totalBefore = race.shared().get<TiltControlShared>().totalOppo;

    r.hits->opponentAttacked(row.weapon);
    Points p = points(race);
    EXPECT_EQ(p.bike, row.points);
    EXPECT_EQ(p.cash, row.points);
    // The wallet already holds the saved cash, so that is subtracted to leave only what the hit
    // paid.
    EXPECT_EQ(p.heavyWallet - race.prefs().getInt(key::cash), row.points);
    EXPECT_EQ(p.cruiserWallet - race.prefs().getInt(key::cash), row.points);
    // A first hit of 3 units is already the knock-out, so the count is compared only for weapons
    // that leave the rider riding.
    if (row.units < 3) {
        EXPECT_EQ(r.hits->count, row.units);
    }

    // Starts at 1 because the first hit has landed above; a one-hit weapon skips the loop. Each
    // turn first waits out the stagger, during which a further hit would be ignored.
    for (int hit = 1; hit < row.hitsToKnockOut; ++hit) {
        EXPECT_FALSE(r.kick->crashed) << "still riding after hit " << hit;
        race.gameSeconds(kStagger);
        r.hits->opponentAttacked(row.weapon);
    }
    EXPECT_TRUE(r.kick->crashed) << "knocked out after " << row.hitsToKnockOut << " hits";
    EXPECT_TRUE(r.pursuit->itselfCrashed);
    EXPECT_EQ(race.prefs().getInt(row.counter), 1);
    EXPECT_EQ(race.shared().get<TiltControlShared>().totalOppo, totalBefore - 1);
    EXPECT_EQ(race.shared().get<EndlessmodeGraphicsShared>().crashedOpponent, 1);
    // A time scale below 0.5 marks the slow motion; pistol and shotgun knock-outs must leave time
    // running faster than that.
    EXPECT_EQ(race.engine().time().timeScale < 0.5f, row.celebration);
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, HitTable,
    ::testing::Values(HitRow{"punch", 166, 1, 3, "totalOpponentCrashed", true},
                      HitRow{"kick", 166, 1, 3, "totalOpponentCrashed", true},
                      HitRow{"bat", 375, 2, 2, "totalOpponentCrashed", true},
                      HitRow{"longBat", 375, 2, 2, "totalOpponentCrashed", true},
                      HitRow{"axe", 1000, 3, 1, "OpponentCrashedUsingAxe", true},
                      HitRow{"pistol", 1000, 3, 1, "OpponentCrashedUsingPistol", false},
                      HitRow{"shotgun", 166, 3, 1, "OpponentCrashedUsingShotgun", false},
                      HitRow{"missile", 1000, 3, 1, "totalOpponentCrashed", true}),
    [](const auto& info) { return std::string(info.param.weapon); });

// The second hit uses another weapon, which shows that the stagger shuts out hits of a different
// kind too. Once it is over the same kick counts, taking the pay from 166 to 332.
TEST(RivalStagger, ASecondHitDuringTheStaggerNeitherCountsNorPays) {
    Race race({.level = 1});
    race.startRacing();
    Rival r = leftRival(race);
    r.hits->opponentAttacked("punch");
    ASSERT_TRUE(r.kick->unstability) << "a counted hit staggers the rider";
    r.hits->opponentAttacked("kick");
    EXPECT_EQ(r.hits->count, 1);
    EXPECT_EQ(points(race).bike, 166);

    race.gameSeconds(kStagger);
    EXPECT_FALSE(r.kick->unstability) << "the stagger ends with its clip";
    r.hits->opponentAttacked("kick");
    EXPECT_EQ(r.hits->count, 2);
    EXPECT_EQ(points(race).bike, 2 * 166);
}

// Follows one knock-out through its whole course: crashed at once, parked far behind with its
// flags and count cleared, then back behind the player with pursuit on.
TEST(RivalKnockOut, IsTakenOutBehindAndComesBackPursuing) {
    Race race({.level = 1});
    race.startRacing();
    noKicks(race);
    race.seconds(2.5f); // the rival has entered the race
    Rival r = leftRival(race);
    ASSERT_TRUE(r.pursuit->FollowPlayer);

    r.hits->opponentAttacked("axe");
    ASSERT_TRUE(r.pursuit->itselfCrashed);
    race.gameSeconds(0.15f);
    // Taken out: 200 behind the player, pursuit off, riding again, in its parking lane.
    const float playerZ = race.bike().transform().position().z;
    EXPECT_FALSE(r.pursuit->FollowPlayer);
    EXPECT_FALSE(r.pursuit->itselfCrashed);
    EXPECT_FALSE(r.kick->crashed);
    EXPECT_NEAR(r.position().z, playerZ - 200.0f, 6.0f);
    EXPECT_NEAR(r.position().x, r.pursuit->extendedxPosition, 0.05f);
    EXPECT_EQ(r.hits->count, 0);

    race.gameSeconds(3.0f);
    // Back 5 behind the player, pursuing.
    EXPECT_TRUE(r.pursuit->FollowPlayer);
    EXPECT_NEAR(r.position().z, race.bike().transform().position().z - 5.0f, 2.0f);
    race.gameSeconds(2.0f);
    // Only a lower bound: the rival may have overtaken the player by now, but must not have
    // dropped 20 or more behind.
    EXPECT_GT(r.position().z, race.bike().transform().position().z - 20.0f) << "and stays in the race";

    // A fresh rider again: three units to the next knock-out.
    r.hits->opponentAttacked("punch");
    EXPECT_EQ(r.hits->count, 1);
    EXPECT_FALSE(r.kick->crashed);
}

TEST(RivalKnockOut, APistolShotAtTheRoadEdgeMovesTheParkingLane) {
    struct Edge {
        const char* label;
        const char* rider;
        float x, lane;
    };
    for (Edge edge : {Edge{"left edge", "opponentFatguy1", 0.9f, 1.2f}, Edge{"right edge", "opponentFatguy2", 4.7f, 4.5f}}) {
        SCOPED_TRACE(edge.label);
        Race race({.level = 1});
        race.startRacing();
        race.seconds(2.5f);
        Rival r = rival(race, edge.rider);
        // Only x changes; the rider keeps its place along the road.
        r.place(edge.x, r.position().z);
        r.hits->opponentAttacked("pistol");
        EXPECT_TRUE(r.pursuit->attackedThroughGun);
        EXPECT_FLOAT_EQ(r.pursuit->extendedxPosition, edge.lane);
        // No frame has run since the shot, so the hit itself moves the rider.
        EXPECT_FLOAT_EQ(r.position().x, edge.lane);
        race.gameSeconds(0.15f);
        EXPECT_FALSE(r.pursuit->attackedThroughGun) << "taken out";
        EXPECT_NEAR(r.position().x, edge.lane, 0.05f) << "parked in the new lane";
        // attackedThroughGun is cleared when the rider is taken out, but the lane must outlast it
        // and the rider's return.
        race.gameSeconds(3.0f);
        EXPECT_FLOAT_EQ(r.pursuit->extendedxPosition, edge.lane) << "for the rest of the race";
    }
}

TEST(RivalKnockOut, AShotAwayFromTheEdgeKeepsTheLane) {
    Race race({.level = 1});
    race.startRacing();
    Rival r = leftRival(race);
    const float lane = r.pursuit->extendedxPosition;
    // At 2.0 the rider is well between the two edge positions, so the same shot must leave both
    // the flag and the lane alone.
    r.place(2.0f, r.position().z);
    r.hits->opponentAttacked("pistol");
    EXPECT_FALSE(r.pursuit->attackedThroughGun);
    EXPECT_FLOAT_EQ(r.pursuit->extendedxPosition, lane);
}

} // namespace
} // namespace dl::test

namespace dl::test {
namespace {

// Applies the views directly and runs no frame, so applyView itself must switch both rivals' bars.
// The chase view comes last, after the bars have been hidden, to prove that it turns them back on.
TEST(RivalHealthBars, TheKillCamViewsHideThemAndTheChaseViewShowsThem) {
    Race race({.level = 1});
    race.startRacing();
    auto* views = static_cast<PhycamViews*>(race.engine().findComponentByTypeName("PhycamViews"));
    ASSERT_TRUE(views);
    Rival left = leftRival(race), right = rightRival(race);
    for (int view : {11, 12}) {
        views->applyView(view);
        EXPECT_FALSE(left.hits->healthBar->activeSelf()) << "view " << view;
        EXPECT_FALSE(right.hits->healthBar->activeSelf()) << "view " << view;
    }
    views->applyView(PhycamViews::kChase);
    EXPECT_TRUE(left.hits->healthBar->activeSelf());
    EXPECT_TRUE(right.hits->healthBar->activeSelf());
}

} // namespace
} // namespace dl::test
