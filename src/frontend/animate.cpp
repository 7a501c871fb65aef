/*
 * Drives a display rider from a flag: start raises startAnimation, update lowers it and launches
 * loop, and loop raises it again after the last clip, so the round repeats. update also keeps the
 * root upright and picks the shadow.
 */
#include "frontend/animate.h"

#include "engine/animation/Animation.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"

namespace dl {

void animate::start() {
    startAnimation = true;
    startingPosition = gameObject()->root()->transform().position();
    if (flip) {
        // Mirrors the model by negating its x scale; y and z stay as they are.
        Vec3 s = transform().localScale();
        transform().setLocalScale(Vec3(-s.x, s.y, s.z));
    }
}

Routine animate::loop() {
    GameObject* r = player.get();
    auto* anim = r ? r->getComponent<Animation>() : nullptr;
    // Ends without raising startAnimation, so the clips stay stopped until something else sets the
    // flag.
    if (!anim) co_return;
    for (const std::string* clip : {&punch, &onewheeling, &kick}) {
        anim->play(*clip);
        // A clip of 1.5 s holds the routine for 2.5 s before the next one starts.
        co_await seconds(anim->clipLength(*clip) + 1.0f);
    }
    startAnimation = true;
}

void animate::update() {
    Transform& root = gameObject()->root()->transform();
    Vec3 e = root.eulerAngles();
    if (e.z != 0.0f) root.setEulerAngles(Vec3(e.x, e.y, 0.0f));
    if (startAnimation) {
        // Lowered before the launch, so one round is started rather than one per frame.
        startAnimation = false;
        startRoutine(loop(), "loop");
    }
    GameObject* r = player.get();
    // Just a player with "menu" in its name swaps shadows: realShadow shows during "stunt2",
    // shadow the rest of the time.
    if (r && r->name().find("menu") != std::string::npos) {
        auto* anim = r->getComponent<Animation>();
        bool stunt = anim && anim->isPlaying("stunt2");
        if (GameObject* s = shadow.get()) s->setActive(!stunt);
        if (GameObject* s = realShadow.get()) s->setActive(stunt);
    }
}

void animate::onTriggerEnter(const Collision& c) {
    if (!c.gameObject || c.gameObject->name().find("respawn") == std::string::npos) return;
    if (GameObject* parent = gameObject()->parent()) parent->transform().setPosition(startingPosition);
}

DL_COMPONENT(animate) {
    b.field("punch", &animate::punch)
        .field("kick", &animate::kick)
        .field("onewheeling", &animate::onewheeling)
        .field("player", &animate::player)
        .field("shadow", &animate::shadow)
        .field("realShadow", &animate::realShadow)
        .field("flip", &animate::flip)
        .field("startAnimation", &animate::startAnimation)
        .field("startingPosition", &animate::startingPosition);
}

} // namespace dl
