/*
 * Applies a purchase or reward to the running race by finding the race's components through tags,
 * shared state and registered names, then calling their operations or filling their bars. The
 * gauge refreshes first hand the stored item count to the shared group and then fill the visible
 * bar, using the same fill functions that are offered on their own.
 */
#include "frontend/GrantFollowUps.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/core/SharedState.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"

namespace dl::grant_race {

namespace {

GameObject* rootTagged(Engine& e, const char* tag) {
    GameObject* o = e.findWithTag(tag);
    // The tag may sit on a child, so the search continues from the root.
    return o ? o->root() : nullptr;
}

// The object or component a reference field of `c` points at.
Object* referenced(const Component* c, const char* field) {
    if (!c || !c->typeInfo()) return nullptr;
    const FieldInfo* f = c->typeInfo()->field(field);
    // getRefs is used only on fields that hold references; other kinds count as not found.
    if (!f || (f->kind != FieldKind::ObjectRef && f->kind != FieldKind::ComponentRef)) return nullptr;
    std::vector<Object*> refs;
    f->getRefs(static_cast<const Component*>(c), refs);
    return refs.empty() ? nullptr : refs[0];
}

void fill(Object* o) {
    Image* img = dynamic_cast<Image*>(o);
    // The field may name the Image itself or the object carrying it, so both are accepted.
    if (!img)
        if (auto* g = dynamic_cast<GameObject*>(o); g && g->isAlive()) img = g->getComponent<Image>();
    if (img) img->setFillAmount(1.0f);
}

Component* weaponSystem(Engine& e) { return RaceLinks::component(RaceLinks::bike(e), "weaponAI"); }

// The race camera's view manager: the live instance, else the one the
// player's bike names, else the one on the main camera.
Component* raceCamera(Engine& e) {
    if (Component* c = e.shared().get<PhycamViewsShared>().instance.get()) return c;
    if (Component* bike = RaceLinks::component(RaceLinks::bike(e), "heavyBikeTurns"))
        if (auto* c = dynamic_cast<Component*>(referenced(bike, "mainCamera"))) return c;
    return RaceLinks::component(rootTagged(e, "MainCamera"), "PhycamViews");
}

} // namespace

// A substring test, case-sensitive: any scene name containing "desert" counts.
bool inRace(Engine& e) { return e.scenes().activeSceneName().find("desert") != std::string::npos; }

void revive(Engine& e) { RaceLinks::call(RaceLinks::component(RaceLinks::bike(e), "revivePlayer"), "reStartPlayer"); }

void closeBundle(Engine& e) { RaceLinks::call(weaponSystem(e), "closeBundle"); }

void closeTimerBundle(Engine& e) {
    // Unlike fillTimerBar, this prefers the tagged camera's own component and uses raceCamera's
    // live instance only as a fallback.
    Component* views = RaceLinks::component(rootTagged(e, "MainCamera"), "PhycamViews");
    RaceLinks::call(views ? views : raceCamera(e), "closeTimerBundle");
}

void fillTimerBar(Engine& e) { fill(referenced(raceCamera(e), "timerFG")); }

void fillBoostBar(Engine& e) { fill(referenced(weaponSystem(e), "boostFG")); }

void refreshTimerGauge(Engine& e) {
    e.shared().get<PhycamViewsShared>().refillGauge(e.prefs().getInt(key::timers));
    fillTimerBar(e);
}

void refreshBoostGauge(Engine& e) {
    e.shared().get<WeaponAIShared>().refillGauge(e.prefs().getInt(key::boosts));
    fillBoostBar(e);
}

} // namespace dl::grant_race
