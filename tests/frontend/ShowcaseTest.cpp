// The showcase riders of the front-end scenes.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/runtime/Engine.h"
#include "frontend/showBike.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

// swerveTarget returns whether the bike must swerve and, if so, writes the new x into its last
// argument. The bike passes on the side of the car it already rides on; the flag for a player
// beside it flips that side.
TEST(ShowBike, SwervesRoundTheCarAwayFromAPlayerBesideIt) {
    struct Case {
        const char* label;
        float bikeX, carX;
        bool playerBeside;
        bool swerves;
        float target;
    };
    // Targets in the swerving rows lie 2.25 from the car's x: a car at 1.5 gives 1.5 + 2.25 =
    // 3.75, or 1.5 - 2.25 = -0.75 with a player beside the bike.
    const Case cases[] = {
        {"car 1.5 left of us: pass it on its right", 3.0f, 1.5f, false, true, 3.75f},
        {"car 1.5 left, a player on our right: pass on its left", 3.0f, 1.5f, true, true, -0.75f},
        {"car 1 right of us: pass on its left", 2.0f, 3.0f, false, true, 0.75f},
        {"car 1 right, a player on our left: pass on its right", 2.0f, 3.0f, true, true, 5.25f},
        {"car 2.5 away: no swerve", 4.5f, 2.0f, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        float out = 0.0f;
        EXPECT_EQ(showBike::swerveTarget(c.bikeX, c.carX, c.playerBeside, out), c.swerves) << c.label;
        if (c.swerves) {
            EXPECT_FLOAT_EQ(out, c.target) << c.label;
        }
    }
}

TEST(ShowBike, FallingOffTheRoadPutsItBackOnItsLane) {
    auto e = test::makeEngine();
    GameObject* bike = e->createObject("showBike");
    auto* show = bike->addComponent<showBike>();
    show->xPosition = 2.5f;
    test::frames(*e, 1);
    // Below the road and off its lane: one frame restores x from xPosition and lifts y to 0.1,
    // while z stays, so no distance is lost.
    bike->transform().setPosition(Vec3(0.3f, -0.5f, 40.0f));
    test::frames(*e, 1);
    Vec3 p = bike->transform().position();
    EXPECT_FLOAT_EQ(p.x, 2.5f);
    EXPECT_FLOAT_EQ(p.y, 0.1f);
    EXPECT_FLOAT_EQ(p.z, 40.0f);
}

TEST(ShowBike, TwoCrashesGiveOneRestartThreeSecondsAfterTheSecond) {
    auto e = test::makeEngine();
    GameObject* bike = e->createObject("showBike");
    auto* show = bike->addComponent<showBike>();
    GameObject* car = e->createObject("car");
    car->setTag("car");
    car->transform().setPosition(Vec3(50.0f, 0.0f, -100.0f));
    test::frames(*e, 1);
    bike->transform().setPosition(Vec3(0.0f, 0.5f, 10.0f));
    Collision hit;
    hit.gameObject = car;
    show->onCollisionEnter(hit);
    test::frames(*e, 60);
    show->onCollisionEnter(hit);
    test::frames(*e, 170);
    // Now 230 frames after the first crash, past its 180, yet the bike has not moved: the second
    // crash put the restart off.
    EXPECT_FLOAT_EQ(bike->transform().position().z, 10.0f);
    test::frames(*e, 20);
    EXPECT_FLOAT_EQ(bike->transform().position().z, 30.0f);
    // The restart moved the bike 20 on, from 10 to 30. Four more seconds would reveal a leftover
    // second restart.
    test::frames(*e, 240);
    EXPECT_FLOAT_EQ(bike->transform().position().z, 30.0f);
}

TEST(ShowBike, SwitchesItselfOffAfterFifteenSeconds) {
    auto e = test::makeEngine();
    GameObject* bike = e->createObject("showBike");
    bike->addComponent<showBike>();
    // Fifteen seconds are 900 frames; the checks at 895 and 905 leave room for rounding in the
    // summed time.
    test::frames(*e, 60 * 15 - 5);
    EXPECT_TRUE(bike->activeSelf());
    test::frames(*e, 10);
    EXPECT_FALSE(bike->activeSelf());
}

} // namespace
} // namespace dl
