/*
 * Plays the camera fly-by before a race and then hands the view and the steering to the player.
 * start hangs the rig on the bike, advances the shared fly-by counter and poses the camera;
 * startanimating later plays the clip for that same counter, so start must come first. A timed
 * call to AnimationCompleted places the chase camera and ends in turnThisOff, which sets the
 * shared flag that tiltControl waits for.
 */
#include "player/startAnimation.h"

#include "engine/animation/Animation.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "profile/RaceSharedState.h"
#include "world/KeepOutBox.h"

namespace dl {

namespace {

const startAnimation::FlyBy kFlyBys[StartAnimationShared::kFlyBys] = {
    {{0.997f, 0.518f, 0.081f}, {0.0f, 0.0f, 0.0f}, "cam3start1"},
    {{-1.43f, 0.56f, 0.79f}, {0.0f, 49.81442f, 0.0f}, "cam17start1"},
    {{0.4299995f, 0.5140793f, 0.7049575f}, {5.000153f, -0.00001525879f, -0.00001525879f}, "cam10start1"},
};

} // namespace

const startAnimation::FlyBy& startAnimation::flyBy(int counter) {
    // Clamps instead of wrapping: with three fly-bys, counters 0 and 1 give index 0, 3 gives 2,
    // and 4 also gives 2.
    int i = counter < 1 ? 0 : (counter > StartAnimationShared::kFlyBys ? StartAnimationShared::kFlyBys - 1 : counter - 1);
    return kFlyBys[i];
}

int startAnimation::counter() const { return engine().shared().get<StartAnimationShared>().counter; }

void startAnimation::start() {
    // The paths are local to the rig, which rides with the bike.
    if (GameObject* rig = gameObject()->parent()) {
        GameObject* bike = engine().findWithTag("Player");
        if (bike) bike = bike->root();
        bike_ = bike;
        // A rig already under the bike keeps its pose; otherwise it is zeroed onto the bike root.
        if (bike && rig->root() != bike && !rig->isDestroying()) {
            rig->transform().setParent(&bike->transform(), false);
            rig->transform().setLocalPosition(Vec3(0.0f));
            rig->transform().setLocalRotation(identityQuat());
        }
    }
    // Guards the counter, so that a repeated start does not advance to another path.
    if (!startCounter) return;
    const FlyBy& f = flyBy(engine().shared().get<StartAnimationShared>().advanceFlyBy());
    transform().setLocalPosition(f.position);
    transform().setLocalEulerAngles(f.angles);
    startCounter = false;
}

void startAnimation::lateUpdate() {
    if (const GameObject* bike = bike_.get()) {
        Transform& tr = transform();
        tr.setPosition(KeepOutBox{}.pushOut(bike->transform(), tr.position()));
    }
}

void startAnimation::startanimating() {
    if (GameObject* h = healthbar.get()) h->setActive(false);
    if (GameObject* cam = MainCamera.get()) cam->setActive(false);
    if (auto* anim = gameObject()->getComponent<Animation>()) anim->play(flyBy(counter()).clip);
    // The delayed call goes by name, the same one registered as an op below; rename both together.
    invoke("AnimationCompleted", kLength);
}

void startAnimation::AnimationCompleted() {
    if (GameObject* cam = MainCamera.get()) {
        cam->setActive(true);
        Vec3 here = transform().position();
        Transform& ct = cam->transform();
        // Takes x and y from the fly-by camera but keeps the chase camera's own z: a path ending
        // at (3, 2, 50) with the chase camera at z 44 gives (3, 2, 44).
        ct.setPosition(Vec3(here.x, here.y, ct.position().z));
        ct.setEulerAngles(Vec3(kChaseTilt, 0.0f, 0.0f));
    }
    if (GameObject* h = healthbar.get()) h->setActive(true);
    engine().shared().get<TiltControlShared>().startTiltAfterCam = true;
    turnThisOff();
}

void startAnimation::turnThisOff() {
    startCounter = true;
    if (GameObject* h = healthbar.get()) h->setActive(true);
    engine().shared().get<TiltControlShared>().startTiltAfterCam = true;
    gameObject()->setActive(false);
}

DL_COMPONENT(startAnimation) {
    b.field("MainCamera", &startAnimation::MainCamera)
        .field("healthbar", &startAnimation::healthbar)
        .field("startCounter", &startAnimation::startCounter)
        .op("startanimating", &startAnimation::startanimating)
        .op("AnimationCompleted", &startAnimation::AnimationCompleted)
        .op("turnThisOff", &startAnimation::turnThisOff);
}

} // namespace dl
