/*
 * Runs a roadside attacker from idling to swinging to death. update reads the rider's state and
 * starts a swing when the rider is near, and a delayed attackEnd lets the idle clip return.
 * gangsterDeath is called from outside: it swaps the figure for a limp copy, adds the points,
 * shows a score popup and destroys the object. The flags playOnce, collideOnce and scoreOnce keep
 * the swing, the death and the points from repeating.
 */
#include "world/gangsters.h"

#include "engine/animation/Animation.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"
#include "player/floatingScore.h"
#include "player/heavyBikeTurnControls.h"
#include "player/turnLevelcontrols.h"
#include "profile/Consumables.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"

namespace dl {

void gangsters::start() {
    rider_.resolve(engine());
    // resolve must come first, as the model and bike number are read from its result.
    if (!player) player = rider_.model();
    levelID = rider_.bikeNo();
    if (!itself) itself = gameObject();
    if (GameObject* body = itself.get())
        if (auto* a = body->getComponent<Animation>()) a->setSpeed(axeAttack, kSwingSpeed);
    world::show(ragdollTemplate, false);
}

void gangsters::playClip(const std::string& clip) {
    // Skips a clip that is already playing, so calling this on each frame does not restart it.
    if (GameObject* body = itself.get())
        if (auto* a = body->getComponent<Animation>(); a && !a->isPlaying(clip)) a->play(clip);
}

void gangsters::update() {
    playerDeath = rider_.dead();
    playerCrash = rider_.crashed();
    gameMode = engine().shared().get<EndlessmodeGraphicsShared>().gameMode;
    if (gameMode == game_mode::Pause) return;
    // When the rider is dead neither branch runs, so no new clip or swing starts.
    if (!playerCrash && !playerDeath) {
        if (isWalking) playClip(idle);
        GameObject* p = player.get();
        // The gap is signed along z: a gangster at 100 swings once the rider passes 90.
        if (p && playOnce && transform().position().z - p->transform().position().z < kSwingDistance) {
            // Stops the idle clip from replacing the swing on the next frame; attackEnd sets it
            // back after 0.667 s.
            isWalking = false;
            if (GameObject* body = itself.get())
                if (auto* a = body->getComponent<Animation>()) a->play(axeAttack);
            invoke("attackEnd", kSwingTime);
            playOnce = false;
        }
    } else if (playerCrash && !playerDeath) {
        // Written on each frame of the crash, so a slowed time scale returns to normal and stays
        // there. The fixed step is set along with it.
        engine().time().timeScale = 1.0f;
        engine().time().fixedDeltaTime = 0.02f;
        // Arms the swing again, so the gangster can attack once more after the rider recovers.
        playOnce = true;
        if (isWalking) playClip(idle);
    }
}

void gangsters::attackEnd() { isWalking = true; }

void gangsters::gangsterDeath() {
    // A second hit before the object is gone must not repeat the sound, the body and the points.
    if (!collideOnce) return;
    collideOnce = false;
    world::playOn(player.get(), hitSound);
    if (auto* c = gameObject()->getComponent<CapsuleCollider>()) c->setEnabled(false);
    const Vec3 at = transform().position();
    std::string texture;
    if (GameObject* own = gameObject()->findChild("biker_fat-022")) {
        // Read before the figure is hidden, so the limp copy can wear the same texture.
        if (auto* r = own->getComponentInChildren<MeshRenderer>(true)) texture = r->texture();
        own->setActive(false);
    }
    if (GameObject* tmpl = ragdollTemplate.get()) {
        // The copy appears 0.5 above and 2 further along z, turned a quarter circle about the
        // vertical axis.
        GameObject* body = engine().instantiate(tmpl, at + Vec3(0.0f, 0.5f, 2.0f),
                                                transform().rotation() * eulerToQuat(Vec3(0.0f, 90.0f, 0.0f)));
        // start hid the template, so the copy has to be switched on.
        body->setActive(true);
        ragdoll = body;
        ragdoll_rigid = body->findChild("Bip01");
        // The push goes to the hip bone's body, and the rest of the limp figure has to follow from
        // there.
        if (GameObject* hip = ragdoll_rigid.get())
            if (auto* rb = hip->getComponent<Rigidbody>()) {
                rb->setVelocity(Vec3(0.0f, 0.0f, forceSpeed));
                rb->addForce(Vec3(0.0f, 0.0f, forceSpeed));
            }
        if (GameObject* torso = body->findChild("Bip01/biker_fat-022"); torso && !texture.empty())
            if (auto* r = torso->getComponentInChildren<MeshRenderer>(true)) r->setTexture(texture);
        // The copy has its own lifetime of 6 s, apart from the gangster, who is destroyed below.
        engine().destroy(body, 6.0f);
    }
    if (auto* rb = gameObject()->getComponent<Rigidbody>()) {
        rb->addForce(Vec3(0.0f, 0.0f, forceSpeed));
        rb->setVelocity(Vec3(0.0f));
        rb->setAngularVelocity(Vec3(0.0f));
    }
    if (scoreOnce) {
        scoreOnce = false;
        SharedState& s = engine().shared();
        // A reference, so the sum is written straight into the shared score of the controller that
        // matches the bike.
        int& score = levelID == 0 ? s.get<TurnLevelcontrolsShared>().score : s.get<HeavyBikeTurnControlsShared>().score;
        score = saturatingAdd(score, kKillPoints);
        // Without a popup template a bare object is made, and the floatingScore it lacks is added
        // below.
        GameObject* popup = scorePopup ? engine().instantiate(scorePopup.get()) : engine().createObject("gangsterScore");
        popup->transform().setPosition(at + Vec3(0.0f, 2.0f, 6.0f));
        popup->setActive(true);
        auto* text = popup->getComponent<floatingScore>();
        if (!text) text = popup->addComponent<floatingScore>();
        // A fixed text: a change to kKillPoints needs the same change here.
        text->text = "+50";
        text->color = Color(1.0f, 1.0f, 0.0f, 1.0f);
    }
    // Comes last because the steps above still use this object's transform, children and
    // components.
    engine().destroy(gameObject());
}

DL_COMPONENT(gangsters) {
    using G = gangsters;
    b.field("itself", &G::itself)
        .field("ragdollTemplate", &G::ragdollTemplate)
        .field("ragdoll", &G::ragdoll)
        .field("ragdoll_rigid", &G::ragdoll_rigid)
        .field("axeAttack", &G::axeAttack)
        .field("idle", &G::idle)
        .field("isWalking", &G::isWalking)
        .field("collideOnce", &G::collideOnce)
        .field("scoreOnce", &G::scoreOnce)
        .field("playOnce", &G::playOnce)
        .field("forceSpeed", &G::forceSpeed)
        .field("levelID", &G::levelID)
        .field("scorePopup", &G::scorePopup)
        .field("player", &G::player)
        .field("playerDeath", &G::playerDeath)
        .field("playerCrash", &G::playerCrash)
        .field("hitSound", &G::hitSound)
        .field("heavyBike", &G::heavyBike)
        .field("harleyBike", &G::harleyBike)
        .field("gameMode", &G::gameMode)
        .op("gangsterDeath", &G::gangsterDeath)
        .op("attackEnd", &G::attackEnd);
}

} // namespace dl
