// A rival's kick in the race scene: when it starts, one blow per kick, and
// what the shield and the player's own strike do to the blow.
#include <gtest/gtest.h>

#include "engine/core/SharedState.h"
#include "opponents/Rivals.h"
#include "player/RiderController.h"
#include "player/heavyBikeTurns.h"
#include "profile/RaceSharedState.h"

namespace dl::test {
namespace {

// The player's bike held still at the start line and the left rival placed
// beside it by hand, its pursuit switched off; the right rival far behind.
struct KickScene {
    Race race{{.level = 1}};
    Rival r;
    heavyBikeTurns* bike = nullptr;
    RiderController* player = nullptr;

    KickScene() {
        race.startRacing();
        race.moveBikeTo(race.bike().transform().position().z);
        bike = race.bike().getComponent<heavyBikeTurns>();
        player = static_cast<RiderController*>(race.engine().findComponentByTypeName("heavyBikeTurnControls"));
        Rival right = rival(race, "opponentFatguy2");
        right.hold();
        right.place(right.position().x, right.position().z - 300.0f);
        r = leftRival(race);
        r.hold();
    }
    Vec3 playerAt() { return race.bike().transform().position(); }
    // The rival `gap` to the player's left and `ahead` along the road.
    void besideThePlayer(float gap, float ahead = 0.0f) {
        r.place(playerAt().x - gap, playerAt().z + ahead);
        r.kick->left = true;
    }
    int damage() const { return bike->counter; }
};

struct StartCase {
    const char* label;
    float gap, ahead;
    bool playerFlying;
    bool kicks;
};

class KickStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(KickStart, OnlyAlongsideAndOnTheRoad) {
    const StartCase& c = GetParam();
    KickScene s;
    ASSERT_TRUE(s.r.kick && s.bike && s.player);
    s.besideThePlayer(c.gap, c.ahead);
    s.bike->flyoverStart = c.playerFlying;
    s.race.frames(2);
    EXPECT_EQ(s.r.kick->isAttacking, c.kicks);
    if (!c.playerFlying) {
        EXPECT_EQ(s.r.kick->raycast, std::abs(c.ahead) <= 10.0f) << "the 10-unit window";
    }
}

INSTANTIATE_TEST_SUITE_P(Rivals, KickStart,
                         ::testing::Values(StartCase{"alongside", 0.5f, 0.0f, false, true},
                                           StartCase{"slightlyAhead", 0.5f, 0.8f, false, true},
                                           StartCase{"tenAheadInTheWindowButTheRayMisses", 0.5f, 9.9f, false, false},
                                           StartCase{"tenAndAHalfAheadNever", 0.5f, 10.5f, false, false},
                                           StartCase{"tooFarAcross", 0.9f, 0.0f, false, false},
                                           StartCase{"notDuringARampFlight", 0.5f, 0.0f, true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(RivalKick, LandsOneBlowPerKickAndKicksAgainAfterTheCoolDown) {
    KickScene s;
    s.besideThePlayer(0.4f);
    int blows = 0, last = s.damage();
    // One kick and a little: 0.916 s.
    for (int f = 0; f < 54; ++f) {
        s.race.frames(1);
        if (s.damage() > last) ++blows;
        last = s.damage();
        s.player->countonce = true; // the player's own hit latch must not hide a second blow
    }
    EXPECT_EQ(blows, 1);
    EXPECT_FALSE(s.r.kick->callOnce);
    s.race.gameSeconds(0.5f);
    EXPECT_TRUE(s.r.kick->isAttacking) << "the next kick 0.3 s after the last ended";
}

TEST(RivalKick, TheShieldTakesTheBlow) {
    KickScene s;
    s.race.shared().get<HeavyBikeTurnsShared>().shieldOn = true;
    s.bike->shieldCounter = 3;
    s.besideThePlayer(0.4f);
    s.race.seconds(0.5f);
    EXPECT_FALSE(s.r.kick->callOnce) << "the blow came";
    EXPECT_EQ(s.damage(), 0);
    EXPECT_EQ(s.bike->shieldCounter, 2);
}

TEST(RivalKick, ABlowDuringThePlayersOwnStrikeIsSpent) {
    KickScene s;
    s.besideThePlayer(0.4f);
    s.player->isAttacking = true;
    s.race.frames(3);
    s.player->isAttacking = false;
    EXPECT_FALSE(s.r.kick->callOnce);
    EXPECT_EQ(s.damage(), 0);
    s.race.seconds(0.5f);
    EXPECT_EQ(s.damage(), 0) << "no second blow in the same kick";
}

TEST(RivalKick, AKnockedOutRiderDoesNotKick) {
    KickScene s;
    s.r.hits->opponentAttacked("axe");
    s.besideThePlayer(0.4f);
    s.race.frames(2);
    EXPECT_FALSE(s.r.kick->isAttacking);
    EXPECT_EQ(s.damage(), 0);
}

} // namespace
} // namespace dl::test
