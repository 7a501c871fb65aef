/*
 * Drives a display bike without a player. Each frame it corrects the bike's height, finds the
 * nearest car ahead, chooses a lane to pass it, eases towards that lane and adds wheel torque once
 * the shared start flag is set. The field xPosition is the lane shared by the height correction
 * and the swerve, and avoidCar marks a swerve in progress. A crash schedules a restart further
 * down the road.
 */
#include "frontend/showBike.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/runtime/Engine.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"

namespace dl {

// With the bike at 1 and the car at 0, the target is 2.25, or -2.25 if a player is beside. Exactly
// 0 counts as right of the car. When it returns false, out is left unchanged.
bool showBike::swerveTarget(float bikeX, float carX, bool playerBeside, float& out) {
    const float dx = bikeX - carX;
    if (dx >= 0.0f && dx <= 2.0f) {
        out = playerBeside ? carX - kSidestep : carX + kSidestep;
        return true;
    }
    if (dx >= -2.0f && dx < 0.0f) {
        out = playerBeside ? carX + kSidestep : carX - kSidestep;
        return true;
    }
    return false;
}

// The rider is found by position, as the fourth child, so the order of the children matters.
GameObject* showBike::rider() const { return gameObject()->child(3); }

void showBike::start() {
    invoke("switchOff", 15.0f);
    // These assignments replace whatever values the scene gave the fields.
    avoidCar = FollowPlayer = false;
    layerMask = 512;
    if (auto* body = gameObject()->getComponent<Rigidbody>(); body && com)
        body->setCenterOfMass(com.get()->transform().localPosition());
    if (GameObject* r = rider())
        if (auto* anim = r->getComponent<Animation>()) anim->play("idle boost");
    if (auto* audio = gameObject()->getComponent<AudioSource>()) {
        if (engine().prefs().getInt(key::SoundOff) != 0)
            audio->pause();
        else
            audio->playOnAwake = true;
    }
}

void showBike::switchOff() { gameObject()->setActive(false); }

void showBike::update() {
    Engine& e = engine();
    Transform& t = transform();
    Vec3 p = t.position();
    // A bike that sank or was thrown up is set down at height 0.1 on its current lane, keeping its
    // progress along z.
    if (p.y < -0.1f || p.y >= 2.0f) {
        p = Vec3(xPosition, 0.1f, p.z);
        t.setPosition(p);
    }
    // The nearest car ahead.
    std::vector<GameObject*>& cars = cars_;
    // The vector is a member so its storage is reused from frame to frame; it must be emptied
    // first.
    cars.clear();
    e.findAllWithTag("car", cars);
    GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (GameObject* c : cars) {
        Vec3 cp = c->transform().position();
        // Cars level with the bike or behind it are not candidates.
        if (cp.z <= p.z) continue;
        float d = glm::length(cp - p);
        if (d < best) {
            best = d;
            nearest = c;
        }
    }
    targetObj = nearest;
    dist = nearest ? best : 0.0f;
    // No new target is chosen during a swerve, so the bike doesn't change its mind halfway.
    if (nearest && dist > 0.0f && dist <= kWatch && !avoidCar) {
        const float carX = nearest->transform().position().x;
        const float dx = p.x - carX;
        // These are the same limits as in swerveTarget, so that call below finds a target.
        if (dx >= -2.0f && dx <= 2.0f) {
            avoidCar = true;
            const Vec3 dir(dx >= 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f);
            RaycastHit h;
            // The ray looks 3 units to the side the bike is already on, from one unit up. A tag
            // that merely contains "Player" counts too.
            bool player = physics::raycast(e, p + Vec3(0.6f, 1.0f, 0.0f), dir, 3.0f, h, std::uint32_t(layerMask)) &&
                          h.gameObject && h.gameObject->tag().find("Player") != std::string::npos;
            if (h.gameObject) hit = h.gameObject;
            swerveTarget(p.x, carX, player, xPosition);
        }
    }
    if (avoidCar) {
        // Closes a tenth of the gap per frame, whatever the frame time: undisturbed, a gap of 2.25
        // drops below 0.5 on the fifteenth frame. The swerve then ends and xPosition stays as the
        // new lane.
        p.x += (xPosition - p.x) * 0.1f;
        t.setPosition(p);
        if (std::fabs(p.x - xPosition) < 0.5f) avoidCar = false;
    }
    if (e.shared().get<HandleArrowShared>().start) {
        // Started only when not already playing, or the clip would begin again on each frame.
        if (GameObject* r = rider())
            if (auto* anim = r->getComponent<Animation>(); anim && !anim->isPlaying("race")) anim->play("race");
        // The torque is added to, not set: ten frames without reduce add 17.
        if (!FollowPlayer)
            if (WheelCollider* w = wheel_r.get()) w->motorTorque += reduce ? -2.0f : 1.7f;
    }
}

void showBike::onCollisionEnter(const Collision& c) {
    if (!c.gameObject || !c.gameObject->compareTag("car")) return;
    if (GameObject* fat = gameObject()->findChild("opponentFatguy"))
        if (auto* anim = fat->getComponent<Animation>()) anim->play("death");
    // Drops a restart still pending, so a second crash begins the 3 s anew and the bike is moved
    // once.
    cancelInvoke("restart");
    invoke("restart", 3.0f);
}

void showBike::restart() {
    if (GameObject* fat = gameObject()->findChild("opponentFatguy"))
        if (auto* anim = fat->getComponent<Animation>()) anim->play("race");
    Transform& root = gameObject()->root()->transform();
    // Moves the root, so everything under it is carried along.
    root.setPosition(root.position() + Vec3(0.0f, 0.0f, 20.0f));
}

DL_COMPONENT(showBike) {
    b.field("com", &showBike::com)
        .field("wheel_r", &showBike::wheel_r)
        .field("reduce", &showBike::reduce)
        .field("xPosition", &showBike::xPosition)
        .field("avoidCar", &showBike::avoidCar)
        .field("FollowPlayer", &showBike::FollowPlayer)
        .field("layerMask", &showBike::layerMask)
        .field("targetObj", &showBike::targetObj)
        .field("dist", &showBike::dist)
        .field("hit", &showBike::hit)
        .op("switchOff", &showBike::switchOff)
        .op("restart", &showBike::restart);
}

} // namespace dl
