/*
 * Steers a missile toward the object tagged "Player" and bursts it on contact. awake picks the
 * level's speed, aims once and schedules followPlayerOff; until that fires, update aims again
 * before every step, and afterwards the last heading is kept. bombHit is the end state: once set,
 * the missile neither moves nor reacts to another touch.
 */
#include "world/heliMissileScript.h"

#include "engine/runtime/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "world/WorldLinks.h"

namespace dl {

// The faster missile steers for less time, so the homing stretch is about equal: 40 x 0.75 = 30
// units in level 15, 80 x 0.35 = 28 in level 16.
float heliMissileScript::homingTime(int level) {
    if (level == 16) return 0.35f;
    if (level == 15) return 0.75f;
    return kHoming;
}

float heliMissileScript::speedFor(int level) {
    if (level == 16) return 80.0f;
    if (level == 15) return 40.0f;
    return 0.0f;
}

void heliMissileScript::awake() {
    follow = true;
    bombHit = false;
    levelID = world::level(engine());
    if (!bomb) bomb = engine().findWithTag("Player");
    face();
    if (float s = speedFor(levelID); s > 0.0f) speed = s;
    invoke("followPlayerOff", homingTime(levelID));
}

// With no target the heading is left alone, so the missile flies on as it was spawned.
void heliMissileScript::face() {
    if (GameObject* b = bomb.get()) transform().lookAt(b->transform().position());
}

void heliMissileScript::update() {
    if (bombHit) return;
    if (follow) face();
    transform().translate(Vec3(0.0f, 0.0f, speed * engine().time().deltaTime));
}

// Trigger contacts are forwarded here too, so bombHit makes the first report count and drops the
// rest.
void heliMissileScript::onCollisionEnter(const Collision& other) {
    if (bombHit || !other.gameObject || other.gameObject->tag() != "Player") return;
    bombHit = true;
    if (GameObject* fx = explotion.get()) {
        // Detached first, so that hiding or removing the missile does not cut the burst short; the
        // effect then has its own 3 s timer.
        fx->transform().setParent(nullptr, true);
        fx->setActive(true);
        if (auto* p = explosion.get()) p->play();
        engine().destroy(fx, 3.0f);
    }
    if (GameObject* model = gameObject()->child(0)) model->setActive(false);
    // A spent missile stays where it burst until it is cleared away: without its
    // body it would be an unseen wall that stops the bike and strikes it again.
    if (auto* body = gameObject()->getComponent<Collider>()) body->setEnabled(false);
}

void heliMissileScript::followPlayerOff() { follow = false; }

void heliMissileScript::reset() {
    world::show(explotion, false);
    if (auto* p = explosion.get()) p->stop();
    once = true;
}

DL_COMPONENT(heliMissileScript) {
    using H = heliMissileScript;
    // The op name followPlayerOff repeats the string awake passes to invoke; keep the two the
    // same.
    b.field("bomb", &H::bomb)
        .field("explotion", &H::explotion)
        .field("explosion", &H::explosion)
        .field("once", &H::once)
        .field("bombHit", &H::bombHit)
        .field("levelID", &H::levelID)
        .field("speed", &H::speed)
        .field("follow", &H::follow)
        .op("followPlayerOff", &H::followPlayerOff)
        .op("reset", &H::reset);
}

} // namespace dl
