// The pursuit controllers of earlier layouts: where each enters the race and
// where it parks, on a rival of the race scene in place of its own controller.
#include <gtest/gtest.h>

#include <cmath>

#include "opponents/Rivals.h"

namespace dl::test {
namespace {

struct VariantCase {
    const char* type;
    int isleft;
    float entryAfter;   // seconds after the start
    bool follows;
    float entryX;       // NaN: the controller's intendedxPosition
    float entryDz;      // rider z - player z right after entry
    float parkX;        // x after resetPosition (NaN: its extendedxPosition)
};

constexpr float kOwn = -1000.0f;

class Variant : public ::testing::TestWithParam<VariantCase> {};

TEST_P(Variant, EntersAndParksWhereItsRulesSay) {
    const VariantCase& c = GetParam();
    Race race({.level = 1});
    race.startRacing();
    noKicks(race);
    Rival r = leftRival(race);
    r.pursuit->setEnabled(false);
    r.pursuit->cancelInvoke();
    r.pursuit->stopAllRoutines();
    auto* v = static_cast<newLevelHarley*>(r.root->addComponentByName(c.type));
    ASSERT_TRUE(v) << c.type;
    v->wheel_r = r.pursuit->wheel_r.get();
    v->isleft = c.isleft;
    v->intendedxPosition = 0.4f;
    v->extendedxPosition = 0.2f;
    race.frames(1); // its start

    race.gameSeconds(c.entryAfter - 0.1f);
    EXPECT_FALSE(v->FollowPlayer) << "not before its entry";
    // The entry puts the rider in place at once: look in the frame it jumps.
    bool entered = false;
    for (int f = 0; f < 30 && !entered; ++f) {
        const float before = r.position().z;
        race.frames(1);
        entered = std::abs(r.position().z - before) > 3.0f;
    }
    ASSERT_TRUE(entered);
    EXPECT_EQ(v->FollowPlayer, c.follows);
    EXPECT_NEAR(r.position().x, c.entryX == kOwn ? v->intendedxPosition : c.entryX, 0.01f);
    EXPECT_NEAR(r.position().z - race.bike().transform().position().z, c.entryDz, 0.5f);

    v->resetPosition();
    EXPECT_FLOAT_EQ(r.position().x, c.parkX == kOwn ? v->extendedxPosition : c.parkX);
    EXPECT_NEAR(r.position().z - race.bike().transform().position().z, -100.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, Variant,
    ::testing::Values(VariantCase{"newLevelHarley", 0, 2.0f, true, kOwn, 30.0f, kOwn},
                      VariantCase{"level1Harley", 0, 2.0f, true, kOwn, 50.0f, kOwn},
                      VariantCase{"level1Harley", 1, 2.0f, false, kOwn, -200.0f, kOwn},
                      VariantCase{"newlevelHeavy", 0, 2.0f, true, 8.5f, -5.0f, 8.5f},
                      VariantCase{"followPlayer", 0, 5.0f, true, -5.0f, -400.0f, -5.0f}),
    [](const auto& info) { return std::string(info.param.type) + std::to_string(info.param.isleft); });

} // namespace
} // namespace dl::test
