/*
 * Picks the nearest tagged object ahead of the player and moves its parent car while it is in
 * reach. update holds this back until the race is idle in the shared game state and started.
 * GetTarget then publishes startmove and obeys carBrake, both shared through FindTargetShared.
 */
#include "world/findTarget.h"

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"
#include "world/isMove.h"

namespace dl {

void findTarget::start() {
    if (!player) player = RaceLinks::bike(engine());
    if (!player) player = gameObject();
}

void findTarget::update() {
    SharedState& s = engine().shared();
    if (!s.get<EndlessmodeGraphicsShared>().idle() || !s.get<HandleArrowShared>().start) return;
    GetTarget();
}

void findTarget::GetTarget() {
    SharedState& s = engine().shared();
    FindTargetShared& ft = s.get<FindTargetShared>();
    isboost = s.get<HeavyBikeTurnsShared>().boostbool;
    GameObject* me = player.get();
    if (!me) return;
    const Vec3 at = me->transform().position();
    found_.clear();
    engine().findAllWithTag("chowkCar", found_);
    GameObject* nearest = nullptr;
    float best = 0.0f;
    for (GameObject* o : found_) {
        Vec3 p = o->transform().position();
        // Cars level with the player or behind are ignored, so a passed car gives way to the next
        // one.
        if (p.z <= at.z) continue;
        Vec3 d = p - at;
        float d2 = glm::dot(d, d);
        // Squared distances order the same way as real ones and save a square root.
        if (!nearest || d2 < best) {
            nearest = o;
            best = d2;
        }
    }
    // The tag sits on a child; the car that moves and carries the scripts is its parent.
    GameObject* car = nearest ? nearest->parent() : nullptr;
    target_obj = car;
    if (!car) {
        // With no target left, both shared flags are cleared so that a brake does not carry over
        // to the next car.
        ft.carBrake = false;
        ft.startmove = false;
        carScript.reset();
        return;
    }
    carScript = car->getComponent<isMove>();
    // Starts the engine sound only when the target changes; otherwise it would restart on each
    // frame.
    if (soundOn_.get() != car) {
        soundOn_ = car;
        if (auto* a = car->getComponent<AudioSource>(); a && engine().prefs().getInt(key::SoundOff) == 0) {
            a->setEnabled(true);
            a->play();
        }
    }
    // Measured to the parent, so it can differ from the distance that chose the tagged child.
    dist = glm::length(car->transform().position() - at);
    ft.startmove = dist > 0.0f && dist <= kReach;
    if (!ft.startmove || ft.carBrake) return;
    if (isMove* m = carScript.get()) m->rotateTire = true;
    // With a fixed step of 0.02 this is -1 per call, or -1.4 while boosting.
    const float a = (isboost ? kBoostCrossingStep : kCrossingStep) * engine().time().fixedDeltaTime;
    // The name picks the direction of travel, so renaming a car object changes how it crosses.
    if (car->name() == "heavybike") car->transform().translate(Vec3(a, 0.0f, 0.0f));
    else if (car->name().find("Low") != std::string::npos) car->transform().translate(Vec3(-a, 0.0f, 0.0f));
    else car->transform().translate(Vec3(0.0f, 0.0f, a));
}

DL_COMPONENT(findTarget) {
    b.field("target_obj", &findTarget::target_obj)
        .field("player", &findTarget::player)
        .field("dist", &findTarget::dist)
        .field("isboost", &findTarget::isboost)
        .field("levelNumber", &findTarget::levelNumber)
        .field("carScript", &findTarget::carScript)
        .op("GetTarget", &findTarget::GetTarget);
}

DL_SHARED_GROUP(FindTargetShared, "findTarget") {
    b.field("carBrake", &FindTargetShared::carBrake).field("startmove", &FindTargetShared::startmove);
}

} // namespace dl
