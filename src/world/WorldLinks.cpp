/*
 * Gives world components cheap access to player state and to flags owned elsewhere.
 * `WorldRider::resolve` must run first; after that the queries use the stored references and read
 * the live values. `SharedFlag` resolves itself on first use and again when handed a different
 * engine. The `world` helpers cover sound, visibility, level and throwing objects.
 */
#include "world/WorldLinks.h"

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/SharedState.h"
#include "player/RiderController.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"

namespace dl {

void WorldRider::resolve(Engine& engine) {
    engine_ = &engine;
    bike_ = RaceLinks::bike(engine);
    model_ = RaceLinks::shownRider(engine);
    // Cleared first so a failed look-up can't leave the previous rider's controller behind.
    controller_.reset();
    if (GameObject* m = model_.get()) {
        controller_ = m->getComponent<RiderController>();
        bikeNo_ = m->name().find("Fat") != std::string::npos ? 0 : 1;
    }
}

RiderController* WorldRider::controller() const { return static_cast<RiderController*>(controller_.get()); }

bool WorldRider::crashed() const {
    RiderController* c = controller();
    return c && c->crash;
}

// Reads false until `resolve` has stored the engine, as do the next two.
bool WorldRider::dead() const { return engine_ && playerRider(engine_->shared()).isdead; }
bool WorldRider::levelClear() const { return engine_ && playerRider(engine_->shared()).levelClear; }
bool WorldRider::timeover() const { return engine_ && playerRider(engine_->shared()).timeover; }

float WorldRider::z() const {
    if (GameObject* m = model_.get()) return m->transform().position().z;
    if (GameObject* b = bike_.get()) return b->transform().position().z;
    return 0.0f;
}

// The names are held as views, so their text must outlive the flag, as string literals do.
void SharedFlag::resolve(Engine& engine) {
    resolvedFor_ = &engine;
    group_ = engine.shared().group(owner_);
    const TypeInfo* t = engine.shared().groupType(owner_);
    info_ = t ? t->field(field_) : nullptr;
    // A field of another kind counts as missing, so `set` can't write a bool into it.
    if (info_ && info_->kind != FieldKind::Bool) info_ = nullptr;
}

bool SharedFlag::get(Engine& engine) {
    if (resolvedFor_ != &engine) resolve(engine);
    if (!group_ || !info_) return false;
    Json v = info_->get(group_);
    return v.is_boolean() && v.get<bool>();
}

void SharedFlag::set(Engine& engine, bool value) {
    if (resolvedFor_ != &engine) resolve(engine);
    if (group_ && info_) info_->set(group_, Json(value), nullptr, nullptr);
}

namespace world {

void playOn(GameObject* o, std::string_view clip) {
    if (!o || clip.empty()) return;
    if (o->engine().prefs().getInt(key::SoundOff) != 0) return;
    if (auto* a = o->getComponent<AudioSource>(); a && a->enabled()) a->playOneShot(std::string(clip));
}

void show(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get(); g && g->activeSelf() != shown) g->setActive(shown);
}

int level(Engine& engine) { return engine.prefs().getInt(key::levels); }

// `o` must not be null. A body is added if there is none.
void throwAlongRoad(GameObject* o, float push) {
    auto* rb = o->getComponent<Rigidbody>();
    if (!rb) rb = o->addComponent<Rigidbody>();
    rb->setConstraints(0);
    // Must be off for the push to act, since a kinematic body ignores forces.
    rb->setKinematic(false);
    rb->setVelocity(Vec3(0.0f, 0.0f, push));
    rb->addForce(Vec3(0.0f, 0.0f, push));
}

} // namespace world

} // namespace dl
