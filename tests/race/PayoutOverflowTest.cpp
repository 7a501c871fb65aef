// A wallet at the top of the int range, and a bike thrown to absurd places:
// pay-outs stick at the top of the range instead of wrapping negative, and
// no float-to-int conversion leaves the int range.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/Preferences.h"
#include "engine/core/SharedState.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceFixture.h"
#include "race/endlessmodeGraphics.h"

namespace dl {
namespace {

using test::Race;

TEST(PayoutOverflow, TheDistanceRewardClampsInsteadOfOverflowing) {
    struct Case {
        const char* label;
        float z;
        int reward;
    };
    const Case cases[] = {
        {"a bike a kilometre on", 100.0f, 500},
        {"a script's 1e19", 1e19f, INT_MAX},
        {"far behind the start", -1e19f, INT_MIN},
        {"infinity", std::numeric_limits<float>::infinity(), INT_MAX},
        {"NaN pays nothing", std::nanf(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(endlessmodeGraphics::distanceReward(c.z), c.reward) << c.label;
}

TEST(PayoutOverflow, AWalletAtTheTopStaysThereAtGameOverAndLevelComplete) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "level complete" : "game over");
        Race race({.level = 3, .cash = INT_MAX - 10});
        race.startRacing();
        race.shared().get<HeavyBikeTurnsShared>().score = INT_MAX - 5;
        race.moveBikeTo(100.0f);
        race.frames(1);
        if (complete)
            race.manager().levelCompleteFtn();
        else
            race.manager().gameOverFtn();
        EXPECT_EQ(race.prefs().getInt(key::cash), INT_MAX);
        EXPECT_EQ(race.prefs().getInt(key::singelLevelScore), INT_MAX);
        EXPECT_GE(race.prefs().getInt(key::leaderBoardScore), 0);
    }
}

} // namespace
} // namespace dl
