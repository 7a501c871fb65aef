#include "player/playerStartAnimation.h"

#include "engine/animation/Animation.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"

namespace dl {

namespace {

constexpr float kFirstWait = 2.0f;
constexpr float kDriftAfter = 2.75f;
constexpr float kNitroAfter = 0.75f;
constexpr float kSmokeFor = 7.5f;

void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}

} // namespace

void playerStartAnimation::start() {
    if (auto* anim = gameObject()->getComponent<Animation>()) anim->setSpeed(accelerate, 2.0f);
    startRoutine(intro(), "intro");
}

Routine playerStartAnimation::intro() {
    co_await seconds(kFirstWait);
    if (auto* anim = gameObject()->getComponent<Animation>()) anim->play(accelerate);
    invoke("driftNow", kDriftAfter);
    co_await seconds(kNitroAfter);
    show(nitro, true);
}

void playerStartAnimation::driftNow() {
    if (auto* anim = gameObject()->getComponent<Animation>()) anim->play(drift);
    show(smoke, true);
    invoke("driftOver", kSmokeFor);
}

void playerStartAnimation::driftOver() {
    show(smoke, false);
    show(skid, false);
}

DL_COMPONENT(playerStartAnimation) {
    b.field("accelerate", &playerStartAnimation::accelerate)
        .field("drift", &playerStartAnimation::drift)
        .field("nitro", &playerStartAnimation::nitro)
        .field("smoke", &playerStartAnimation::smoke)
        .field("skid", &playerStartAnimation::skid)
        .op("driftNow", &playerStartAnimation::driftNow)
        .op("driftOver", &playerStartAnimation::driftOver);
}

} // namespace dl
