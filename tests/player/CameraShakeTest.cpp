#include "player/cameraShake.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/runtime/Engine.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

// With reduced motion the camera holds still through a shake, and the race's
// random numbers are drawn as they would be, so the race stays the same race.
TEST(CameraShake, ReducedMotionKeepsTheCameraStillAndTheRandomSequence) {
    auto run = [](bool reduced, float& maxOffset) {
        auto e = test::makeEngine();
        e->userSettings().reducedMotion = reduced;
        GameObject* cam = e->createObject("Main Camera");
        cam->transform().setLocalPosition(Vec3(1, 2, 3));
        auto* s = cam->addComponent<cameraShake>();
        test::frames(*e, 1);
        s->shake(0.7f, 0.5f);
        maxOffset = 0.0f;
        for (int i = 0; i < 20; ++i) {
            test::frames(*e, 1);
            maxOffset = std::max(maxOffset, glm::length(cam->transform().localPosition() - Vec3(1, 2, 3)));
        }
        return e->random().range(0.0f, 1.0f);
    };
    float moved = 0.0f, still = 0.0f;
    const float a = run(false, moved);
    const float b = run(true, still);
    EXPECT_GT(moved, 0.05f);
    EXPECT_EQ(still, 0.0f);
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace dl
