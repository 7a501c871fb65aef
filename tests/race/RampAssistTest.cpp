/*
 * Checks how a ramp draws in a rider who would just miss its edge, and when a ramp left behind is
 * switched off. The first test places the bike at a set offset from a ramp, runs one frame, and
 * compares the ramp's decision with the table and with the fields of the bike's steering, which it
 * reads by name through reflection. The second puts the bike on both sides of the switch-off
 * distance.
 */
#include <gtest/gtest.h>

#include "engine/core/Reflection.h"
#include "race/RaceFixture.h"
#include "race/position_ramp.h"
#include "race/rampManagment.h"

namespace dl {
namespace {

using test::Race;

// Offsets are measured from the rider to the ramp, so a positive side means the rider is at a
// smaller x, to the left, and a negative ahead means the ramp's start is already behind.
struct Approach {
    const char* what;
    float side;  // ramp x - rider x
    float ahead; // ramp z - rider z
    bool pulled;
    float target; // offset of the steering target from the ramp's x
};

// Window: 0.18 to 0.27 to either side, from 0.25 past the ramp's start to 3 short of it.
const Approach kApproaches[] = {
    {"0.18 left, 3 short", 0.18f, 3.0f, true, -0.15f},
    {"0.27 left, 0 short", 0.27f, 0.0f, true, -0.15f},
    {"0.2 left, 0.25 past", 0.2f, -0.25f, true, -0.15f},
    {"0.18 right, 3 short", -0.18f, 3.0f, true, 0.15f},
    {"0.27 right, 1 short", -0.27f, 1.0f, true, 0.15f},
    {"0.28 left", 0.28f, 2.0f, false, 0.0f},
    {"0.17 left", 0.17f, 2.0f, false, 0.0f},
    {"centred", 0.0f, 2.0f, false, 0.0f},
    {"3.1 short", 0.2f, 3.1f, false, 0.0f},
    {"0.3 past", 0.2f, -0.3f, false, 0.0f},
    {"0.28 right", -0.28f, 2.0f, false, 0.0f},
};

TEST(RampAssist, PullsARiderSlightlyOffTheEdgeOntoTheRamp) {
    for (const auto& a : kApproaches) {
        SCOPED_TRACE(a.what);
        // The pull changes the ramp's and the bike's state, so every approach gets a race of its
        // own.
        Race race({.level = 2});
        race.startRacing();
        auto* layout = race.find("rampLayout")->getComponent<rampManagment>();
        GameObject* ramp = layout->hurdles[0].get();
        auto* assist = ramp->getComponent<position_ramp>();
        const Vec3 r = ramp->transform().position();
        // Before any pull, pos holds the left target and rightPos the right one, 0.15 to either
        // side of the ramp's centre.
        EXPECT_NEAR(assist->pos, r.x - 0.15f, 1e-5f);
        EXPECT_NEAR(assist->rightPos, r.x + 0.15f, 1e-5f);
        // For the first row this is 0.18 left of the ramp and 3 before it: x = r.x - 0.18, z = r.z
        // - 3.
        race.bike().transform().setPosition(Vec3(r.x - a.side, 0.0f, r.z - a.ahead));
        race.frames(1);
        EXPECT_EQ(assist->movePlayer, a.pulled);
        if (a.pulled) {
            // A rider from the right makes pos change sides: with a target of 0.15 it now equals
            // what rightPos held at the start.
            EXPECT_NEAR(assist->pos, r.x + a.target, 1e-5f);
            // The steering holds the pulled line.
            Component* steering = race.bike().getComponentByName("tiltControl");
            ASSERT_NE(steering, nullptr);
            EXPECT_NEAR(steering->typeInfo()->field("z_position")->get(steering).get<float>(), assist->pos, 1e-5f);
            // Not every bike need have this component, so its two flags are checked where it is
            // found.
            if (Component* bike = race.bike().getComponentByName("heavyBikeTurns")) {
                EXPECT_TRUE(bike->typeInfo()->field("rampControl")->get(bike).get<bool>());
                EXPECT_TRUE(bike->typeInfo()->field("flyoverStart")->get(bike).get<bool>());
            }
        }
        // Once the rider is on the target the pull ends.
        if (a.pulled) {
            race.bike().transform().setPosition(Vec3(assist->pos, 0.0f, r.z + 1.0f));
            race.frames(1);
            EXPECT_FALSE(assist->movePlayer);
        }
    }
}

TEST(RampAssist, ARampFarBehindTheRiderIsSwitchedOff) {
    Race race({.level = 2});
    race.startRacing();
    auto* layout = race.find("rampLayout")->getComponent<rampManagment>();
    GameObject* ramp = layout->hurdles[1].get();
    const Vec3 r = ramp->transform().position();
    // The limit lies between these two placements: at 24.9 past the ramp it is still on, at 25 it
    // is off.
    race.bike().transform().setPosition(Vec3(r.x, 0.0f, r.z + 24.9f));
    race.frames(1);
    EXPECT_TRUE(ramp->activeInHierarchy());
    race.bike().transform().setPosition(Vec3(r.x, 0.0f, r.z + 25.0f));
    race.frames(1);
    EXPECT_FALSE(ramp->activeInHierarchy());
}

} // namespace
} // namespace dl
