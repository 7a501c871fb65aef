// The race's speed effects on the real race scene, and the one reduced-motion
// setting that keeps the view still: no camera shake, no speed lines, no
// wider view and no motion blur, while the race itself stays the same.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/ScreenEffects.h"
#include "player/cameraShake.h"
#include "profile/RaceSharedState.h"
#include "race/RaceFixture.h"
#include "world/RaceSpeedEffects.h"

namespace dl {
namespace {

struct Seen {
    float fovBoost = 0.0f;
    int streaksDrawn = 0;
    bool motionBlur = false;
    float shakeOffset = 0.0f; // how far the shaken camera point left its rest pose
    int jolts = 0;
    float bikeZ = 0.0f;
    float nextRandom = 0.0f; // the game's next random number
};

// Rides level 1 at full speed with a boost, then hits something.
Seen ride(bool reducedMotion, bool effects = true) {
    test::Race race;
    race.engine().userSettings().reducedMotion = reducedMotion;
    if (!effects) race.find("speedEffects")->setActive(false);
    race.startRacing();
    race.seconds(6.0f);
    race.shared().get<HeavyBikeTurnsShared>().boostbool = true;
    race.find("Main Camera")->getComponent<ScreenEffects>()->motionBlur = true;
    race.seconds(2.0f);

    Seen seen;
    seen.fovBoost = race.find("Main Camera")->getComponent<Camera>()->fieldOfViewBoost;
    if (effects)
        for (GameObject* line : race.find("speedEffects/speedLines")->children())
            if (line->getComponent<LineRenderer>()->positionCount() >= 2) ++seen.streaksDrawn;
    MeshLibrary meshes;
    FrameBuilder builder;
    builder.setLibraries(&meshes, nullptr);
    RenderFrame frame;
    builder.build(race.engine(), frame);
    seen.motionBlur = frame.motionBlur;

    // An obstacle hit moves the last hurdle position; the jolt follows in the next frame.
    race.shared().get<HeavyBikeTurnsShared>().hurdlePosition += 3.0f;
    race.frames(3);
    auto* shaker = race.engine().findObjectOfType<cameraShake>(true);
    seen.shakeOffset = glm::length(shaker->gameObject()->transform().localPosition() - shaker->originalPos);
    if (effects) seen.jolts = race.find("speedEffects")->getComponent<RaceSpeedEffects>()->jolts;
    seen.bikeZ = race.bike().transform().position().z;
    seen.nextRandom = race.engine().random().value();
    return seen;
}

TEST(RaceSpeedEffects, FullMotionShowsEveryEffectAtSpeed) {
    const Seen s = ride(false);
    EXPECT_GT(s.fovBoost, 2.0f) << "the view widens at speed and while boosting";
    EXPECT_GT(s.streaksDrawn, 6) << "speed lines round the edge of the view";
    EXPECT_TRUE(s.motionBlur);
    EXPECT_EQ(s.jolts, 1) << "one hit, one jolt";
    EXPECT_GT(s.shakeOffset, 0.0f) << "the jolt goes through the shaker";
}

TEST(RaceSpeedEffects, ReducedMotionSwitchesShakeSpeedLinesWideningAndBlurOff) {
    const Seen s = ride(true);
    EXPECT_EQ(s.fovBoost, 0.0f);
    EXPECT_EQ(s.streaksDrawn, 0);
    EXPECT_FALSE(s.motionBlur);
    EXPECT_EQ(s.jolts, 1) << "the hit is still seen";
    EXPECT_EQ(s.shakeOffset, 0.0f) << "but the camera stays still";
}

TEST(RaceSpeedEffects, TheEffectsNeverChangeTheRace) {
    // The jolt draws from the shaker's own numbers: with or without the effects the bike ends in the same place.
    const Seen with = ride(false, true), without = ride(false, false);
    EXPECT_EQ(with.bikeZ, without.bikeZ);
    EXPECT_EQ(with.nextRandom, without.nextRandom) << "the jolt took numbers from the game's generator";
}

} // namespace
} // namespace dl
