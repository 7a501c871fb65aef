/*
 * Paces a rival bike against the player by setting its wheel torque, velocity and position
 * directly. update refreshes the crash flags and both speeds, then picks one state: crashed
 * itself, player dead, player down, or racing. When racing, the rival either gains torque from
 * behind or goes through adopt_player_speed, which relies on the speeds update has just stored.
 * Resets and crash recovery run as delayed calls by method name, so a renamed method needs its
 * strings changed too.
 */
#include "world/enemy_movement.h"

#include "engine/animation/Animation.h"
#include "engine/runtime/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "player/RiderController.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"

namespace dl {

void enemy_movement::start() {
    body_ = gameObject()->getComponent<Rigidbody>();
    if (!player) player = RaceLinks::bike(engine());
    if (!childPlayer) childPlayer = RaceLinks::shownRider(engine());
    if (GameObject* p = player.get()) playerBody_ = p->getComponent<Rigidbody>();
    if (body_ && com) body_->setCenterOfMass(com->transform().localPosition());
    // The object's name decides which rider and bike parts retexture looks for later.
    oppoBikeNo = gameObject()->name().find("heavybike endless") != std::string::npos ? 1 : 0;
    // Set here whatever value the field held before.
    player_patchup_speed = 0.7f;
    rider_.resolve(engine());
}

void enemy_movement::update() {
    crash = rider_.crashed();
    death = rider_.dead();
    WheelCollider* w = wheel_r.get();
    if (!body_ || !w) return;
    SharedState& s = engine().shared();
    const bool started = s.get<HandleArrowShared>().start;
    const bool boosting = s.get<HeavyBikeTurnsShared>().boostbool;
    own_vel_magnitude = body_->speed();
    player_vel_magnitude = playerBody_ ? playerBody_->speed() : 0.0f;
    GameObject* p = player.get();
    const float myZ = transform().position().z;
    const float playerZ = p ? p->transform().position().z : myZ;

    // The order of these branches is the priority: the rival's own crash wins over the player's
    // state. With the player dead but a boost running, the second and third tests both fail and a
    // started race goes on as normal.
    if (itselfCrashed) {
        w->motorTorque = 0.0f;
    } else if (started && death && !boosting) {
        w->motorTorque = 30.0f;
    } else if (crash && !death) {
        // Schedules a single reset per crash; resetOnce is armed again only when the racing branch
        // runs.
        if (resetOnce) {
            resetOnce = false;
            invoke("resetPosition", 5.0f);
        }
    } else if (started) {
        resetOnce = true;
        // Releases the brake that resetPosition left at 1000, without which the rival could not
        // pull away after a reset.
        w->brakeTorque = 0.0f;
        if (myZ < playerZ) {
            // Falling behind ends the matched state, so the rival must catch up again before it
            // copies the player's speed.
            adopted_ = false;
            speed_up();
        } else {
            adopt_player_speed();
        }
    }
    if (boosting && w->motorTorque > 15.0f && own_vel_magnitude > 0.0f) {
        w->motorTorque -= 2.0f;
        Vec3 v = body_->velocity();
        // Takes 0.5 off the speed and keeps the direction, so 10 becomes 9.5. The length test
        // keeps a slow bike from being pushed backwards and avoids normalizing a zero vector.
        if (glm::length(v) > 0.5f) body_->setVelocity(v - glm::normalize(v) * 0.5f);
    }
    Vec3 pos = transform().position();
    // A height outside -0.1 to 2 puts the bike back in its lane just above the road, with z
    // unchanged.
    if (pos.y < -0.1f || pos.y >= 2.0f) transform().setPosition(Vec3(kLaneX, 0.1f, pos.z));
}

void enemy_movement::fixedUpdate() {
    RiderController* r = rider_.controller();
    skipClick = r && r->skipClicked;
    if (skipClick) {
        // Drops the delayed reset from update, which would otherwise throw the rival back a second
        // time. While the flag stays set, the reset repeats on each fixed step.
        cancelInvoke("resetPosition");
        resetPosition();
    }
}

void enemy_movement::speed_up() {
    // Adds up on each frame spent behind, so the torque keeps climbing until the rival draws
    // level.
    if (WheelCollider* w = wheel_r.get()) w->motorTorque += 6.0f;
}

void enemy_movement::adopt_player_speed() {
    WheelCollider* w = wheel_r.get();
    GameObject* p = player.get();
    if (!w || !p || !body_) return;
    // Matching begins once the rival is no faster than the player, and adopted_ then holds it even
    // if the stored speeds change order. Only falling behind or a reset clears it.
    if (own_vel_magnitude <= player_vel_magnitude || adopted_) {
        adopted_ = true;
        const float ahead = transform().position().z - p->transform().position().z;
        Vec3 pv = playerBody_ ? playerBody_->velocity() : Vec3(0.0f);
        // Less than 0.25 ahead, the rival is snapped level and keeps almost the player's full
        // speed; further ahead it drops to 0.7 of it so the player can close in. At a player speed
        // of 30 that is about 29.98 or 21.
        if (ahead < 0.25f) {
            Vec3 pos = transform().position();
            transform().setPosition(Vec3(pos.x, pos.y, p->transform().position().z));
            body_->setVelocity(pv * 0.9992f);
        } else {
            if (WheelCollider* pw = wheel_r_player.get()) w->motorTorque = pw->motorTorque;
            body_->setVelocity(pv * player_patchup_speed);
        }
    }
    // The stored speeds predate the velocity set above, so an adopted rival can pass through both
    // blocks in one call.
    if (own_vel_magnitude > player_vel_magnitude) {
        w->motorTorque -= 2.0f;
        Vec3 v = body_->velocity();
        if (glm::length(v) > 0.5f) body_->setVelocity(v - glm::normalize(v) * 0.5f);
    }
    Vec3 pos = transform().position();
    if (pos.x != kLaneX) transform().setPosition(Vec3(kLaneX, pos.y, pos.z));
}

void enemy_movement::resetPos() {
    GameObject* p = player.get();
    // With the player at z 500 the rival goes to 400; without a player it keeps its own z.
    const float z = p ? p->transform().position().z - 100.0f : transform().position().z;
    Vec3 pos = transform().position();
    transform().setPosition(Vec3(pos.x, 0.2f, z));
    retexture();
}

void enemy_movement::resetPosition() {
    resetPos();
    if (body_) {
        body_->setVelocity(Vec3(0.0f));
        body_->setAngularVelocity(Vec3(0.0f));
    }
    if (WheelCollider* w = wheel_r.get()) {
        w->motorTorque = 0.0f;
        // The brake holds the rival at its new place until update's racing branch releases it.
        w->brakeTorque = 1000.0f;
    }
    adopted_ = false;
}

void enemy_movement::retexture() {
    const char* riderRoot = oppoBikeNo == 1 ? "opponentTallguys" : "opponentFatguy";
    const char* riderPart = oppoBikeNo == 1 ? "biker-v3" : "biker_fat-01";
    const char* bikePart = oppoBikeNo == 1 ? "bike_crb" : "bike_body";
    // The bike part is also looked up under the rider's root, so a missing root leaves both
    // textures as they were.
    GameObject* root = gameObject()->findChild(riderRoot);
    if (!root) return;
    auto paint = [&](const char* part, const std::vector<std::string>& list) {
        // An empty list has no valid index to draw.
        if (list.empty()) return;
        const std::string& tex = list[std::size_t(engine().random().range(0, int(list.size())))];
        if (GameObject* o = root->findChild(part))
            if (auto* r = o->getComponentInChildren<MeshRenderer>(true)) r->setTexture(tex);
    };
    paint(riderPart, biker);
    paint(bikePart, bike);
}

void enemy_movement::onCollisionEnter(const Collision& other) {
    if (!other.gameObject || other.gameObject->tag() != "car") return;
    if (GameObject* fat = gameObject()->findChild("opponentFatguy"))
        if (auto* a = fat->getComponent<Animation>()) a->play("death");
    itselfCrashed = true;
    // A further hit restarts the wait: hits at 0 s and 2 s bring recovery at 5 s, not 3 s.
    cancelInvoke("setPos");
    invoke("setPos", 3.0f);
}

void enemy_movement::setPos() {
    itselfCrashed = false;
    // Only one of the two riders need exist; a missing one is skipped.
    for (const char* n : {"opponentFatguy", "opponentTallguys"})
        if (GameObject* o = gameObject()->findChild(n))
            if (auto* a = o->getComponent<Animation>()) a->play("race");
    transform().translate(Vec3(0.0f, 0.0f, 20.0f), true);
    retexture();
}

DL_COMPONENT(enemy_movement) {
    using E = enemy_movement;
    b.field("player", &E::player)
        .field("childPlayer", &E::childPlayer)
        .field("com", &E::com)
        .field("wheel_r", &E::wheel_r)
        .field("wheel_r_player", &E::wheel_r_player)
        .field("own_vel_magnitude", &E::own_vel_magnitude)
        .field("player_vel_magnitude", &E::player_vel_magnitude)
        .field("flag", &E::flag)
        .field("resetOnce", &E::resetOnce)
        .field("itselfCrashed", &E::itselfCrashed)
        .field("crash", &E::crash)
        .field("death", &E::death)
        .field("skipClick", &E::skipClick)
        .field("player_patchup_speed", &E::player_patchup_speed)
        .field("bike", &E::bike)
        .field("biker", &E::biker)
        .field("oppoBikeNo", &E::oppoBikeNo)
        .op("speed_up", &E::speed_up)
        .op("adopt_player_speed", &E::adopt_player_speed)
        .op("resetPosition", &E::resetPosition)
        .op("resetPos", &E::resetPos)
        .op("setPos", &E::setPos);
}

} // namespace dl
