/*
 * Takes a coin from pickup to reuse. A touch by the object tagged Player hides the mesh, shows the
 * effect briefly and adds to the shared race totals. The animationOnce flag then blocks a second
 * pickup until the parent row raises resetChild and update restores the coin. While the shared
 * magnet flag is set, lateUpdate pulls an untaken coin toward the player's point.
 */
#include "world/coinManager.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "profile/Consumables.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"
#include "world/WorldLinks.h"
#include "world/coinsParentScript.h"
#include "world/magnetScript.h"

namespace dl {

void coinManager::start() {
    soundOff_ = engine().prefs().getInt(key::SoundOff) != 0;
    if (auto* a = gameObject()->getComponent<AudioSource>(); a && soundOff_) a->setEnabled(false);
    if (!parentScript) parentScript = gameObject()->getComponentInParent<coinsParentScript>();
    // Without an assigned effect, the first child of the row serves, so the order of the row's
    // children matters.
    if (!collectEffect)
        if (auto* row = parentScript.get(); row && row->gameObject()->childCount() > 0)
            collectEffect = row->gameObject()->child(0);
    if (!player) player = engine().findWithTag("CoinLocation");
    if (!itself) itself = gameObject()->getComponentInChildren<MeshRenderer>(true);
    animationOnce = true;
}

void coinManager::update() {
    // The row keeps resetChild raised for about a second, so reset runs on each frame of that
    // time, not just once.
    if (auto* row = parentScript.get(); row && row->resetChild) reset();
}

void coinManager::reset() {
    // Undoes the magnet's pull, which moved the coin away from its place under its parent.
    transform().setLocalPosition(Vec3(0.0f));
    if (auto* r = itself.get()) r->setEnabled(true);
    animationOnce = true;
    moveTowardMeter = false;
}

void coinManager::onTriggerEnter(const Collision& other) {
    if (!animationOnce || !other.gameObject || other.gameObject->tag() != "Player") return;
    animationOnce = false;
    if (auto* r = itself.get()) r->setEnabled(false);
    // A hide still pending from an earlier pickup would cut the new effect short.
    cancelInvoke("turnEffectOff");
    world::show(collectEffect, true);
    invoke("turnEffectOff", 0.3f);
    RaceLinks::callType(engine(), "SceneNoDisObj", "PlayMusic", kCoinEffect);
    if (!soundOff_)
        if (auto* a = gameObject()->getComponent<AudioSource>(); a && a->enabled()) a->playOneShot(coinSound);
    SharedState& s = engine().shared();
    HeavyBikeTurnsShared& bike = s.get<HeavyBikeTurnsShared>();
    bike.coins = saturatingAdd(bike.coins, 1);
    bike.score = saturatingAdd(bike.score, kPoints);
    bike.coinCash = saturatingAdd(bike.coinCash, kPoints);
    // The points go to both controllers' scores, so this code need not know which bike is being
    // ridden.
    for (int* score : {&s.get<HeavyBikeTurnControlsShared>().score, &s.get<TurnLevelcontrolsShared>().score})
        *score = saturatingAdd(*score, kPoints);
}

void coinManager::lateUpdate() {
    if (!engine().shared().get<MagnetScriptShared>().magnetOn || !animationOnce) return;
    GameObject* point = player.get();
    if (!point) return;
    Vec3 from = transform().position();
    Vec3 to = point->transform().position();
    float dz = from.z - to.z;
    if (dz >= kMagnetReach) return;
    moveTowardMeter = true;
    // The step grows as the gap closes: with a frame of 0.02 s, a gap of 10 gives 0.12 of the way,
    // and a gap of 1 gives 1.2, clamped to 1, which lands the coin on the point. A coin behind the
    // point has a negative dz, gets 0 and stays put.
    float k = dz > 0.0f ? engine().time().deltaTime * 4.0f * (kMagnetReach / dz) : (dz == 0.0f ? 1.0f : 0.0f);
    k = std::clamp(k, 0.0f, 1.0f);
    transform().setPosition(from + (to - from) * k);
}

void coinManager::turnEffectOff() { world::show(collectEffect, false); }

DL_COMPONENT(coinManager) {
    b.field("coinSound", &coinManager::coinSound)
        .field("collectEffect", &coinManager::collectEffect)
        .field("animationOnce", &coinManager::animationOnce)
        .field("moveTowardMeter", &coinManager::moveTowardMeter)
        .field("parentScript", &coinManager::parentScript)
        .field("player", &coinManager::player)
        .field("itself", &coinManager::itself)
        .op("reset", &coinManager::reset)
        .op("turnEffectOff", &coinManager::turnEffectOff);
}

} // namespace dl
