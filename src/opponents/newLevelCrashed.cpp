/*
 * Counts the hits a rival takes and carries it through stagger, knock-out and return. A trigger
 * contact during a player attack reaches hit(), which adds score and damage and schedules
 * unstableBike() to end the stagger. At three points of damage it also schedules attacked(), which
 * parks the rival far behind and in turn schedules reset() to bring it back. The latches
 * scoreOnce, countonce and playOnce stop one blow from counting twice, and flags on the attack
 * component and the controller tell them about the rival's state.
 */
#include "opponents/newLevelCrashed.h"

#include <cmath>
#include <limits>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "opponents/OpponentAttack.h"
#include "opponents/newLevelHarley.h"
#include "player/Reach.h"
#include "player/RiderController.h"
#include "player/heavyBikeTurnControls.h"
#include "player/heavyBikeTurns.h"
#include "player/turnLevelcontrols.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"
#include "world/PhycamViews.h"

namespace dl {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Damage points, not hits. Under weapon rules a plain hit adds 1, a bat 2, and an axe, pistol,
// shotgun or missile 3, so these last knock out at once. Without weapon rules it takes three hits.
constexpr int kKnockOut = 3;
constexpr float kTakenOutBehind = 200.0f;

// Delays run from the knock-out, except the reset ones, which run from attacked(). The rival is
// therefore parked after 0.1 s and returns after 3.1 s, or after 0.6 s with the short delay.
const CrashRules kRaceRules{
    .weaponRules = true,
    .shadowsOnAfter = 0.5f,
    .shadowsOffAfter = 1.2f,
    .takenOutAfter = 0.1f,
    .parkX = {1.0f, 4.7f},
    .backX = {1.0f, 1.0f}, // the side detector moves the right-hand rider across
    .backBehind = 5.0f,
    .resetAfter = 3.0f,
    .resetAfterShort = 0.5f,
};

// Here the rival stays in view for 3 s before it is parked and returns 5 s later, 8 s after the
// knock-out. Both reset delays are equal, so the level makes no difference.
const CrashRules kLevel1Rules{
    .weaponRules = false,
    .shadowsOnAfter = 1.0f,
    .shadowsOffAfter = 4.2f,
    .takenOutAfter = 3.0f,
    .parkX = {-5.0f, 9.0f},
    .backX = {-5.0f, 9.4f},
    .backBehind = 10.0f,
    .resetAfter = 5.0f,
    .resetAfterShort = 5.0f,
};

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

void show(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->setActive(shown);
}

} // namespace

newLevelCrashed::newLevelCrashed() : rules_(&kRaceRules) {}

level1Crashed::level1Crashed() : newLevelCrashed(kLevel1Rules) {}

// Names are matched by substring and the first match wins. A name that matches nothing, such as
// the empty one, earns 166.
int newLevelCrashed::pointsFor(const std::string& w) {
    if (has(w, "bat") || has(w, "Bat")) return 375;
    if (has(w, "axe") || has(w, "pistol") || has(w, "missile")) return 1000;
    return 166;
}

// Exactly one counter is raised per knock-out: one made with an axe goes to the axe counter and is
// not added to the total as well.
const std::string& newLevelCrashed::counterFor(const std::string& w) {
    if (has(w, "axe")) return key::OpponentCrashedUsingAxe;
    if (has(w, "pistol")) return key::OpponentCrashedUsingPistol;
    if (has(w, "shotgun")) return key::OpponentCrashedUsingShotgun;
    return key::totalOpponentCrashed;
}

int newLevelCrashed::level() const { return engine().prefs().getInt(key::levels); }

// Falls back to a search when the stored reference is empty, for instance before start() has run.
// The result may still be null, and callers check for that.
newLevelHarley* newLevelCrashed::controller() const {
    if (newLevelHarley* c = controller_.get()) return c;
    return gameObject()->root()->getComponentInChildren<newLevelHarley>(true);
}

// Same fallback as controller(), but searched below itself instead of the root, and null when
// itself is unset.
OpponentAttack* newLevelCrashed::attack() const {
    if (OpponentAttack* a = attack_.get()) return a;
    GameObject* o = itself.get();
    return o ? o->getComponentInChildren<OpponentAttack>(true) : nullptr;
}

void newLevelCrashed::awake() {
    count = 0;
    countonce = true;
    playOnce = true;
    scoreOnce = true;
    showHealth(0);
}

void newLevelCrashed::start() {
    Engine& e = engine();
    if (!Player) Player = RaceLinks::shownRider(e);
    // Fills only the references that are still empty, so riders assigned through the registered
    // fields are kept.
    if (!heavybikeScript || !harleybikeScript)
        if (auto* bike = reach::typedOn<heavyBikeTurns>(RaceLinks::bike(e), "heavyBikeTurns")) {
            if (!heavybikeScript) heavybikeScript = bike->heavyBikeScript.get();
            if (!harleybikeScript) harleybikeScript = bike->harleyBikescript.get();
        }
    if (!mainCam) mainCam = static_cast<PhycamViews*>(e.findComponentByTypeName("PhycamViews"));
    controller_ = gameObject()->root()->getComponentInChildren<newLevelHarley>(true);
    if (GameObject* o = itself.get()) attack_ = o->getComponentInChildren<OpponentAttack>(true);
}

// Damage of 0 or less shows new13, 1 shows new9, 2 shows new1, and 3 or more shows new0. A pistol
// hit jumps straight from the first image to the last.
void newLevelCrashed::showHealth(int units) {
    const std::string& image = units <= 0 ? new13 : units == 1 ? new9 : units == 2 ? new1 : new0;
    if (GameObject* bar = healthBar.get())
        if (auto* r = bar->getComponent<MeshRenderer>()) r->setTexture(image);
}

void newLevelCrashed::playOn(const std::string& clip) {
    if (clip.empty()) return;
    if (GameObject* o = itself.get())
        if (auto* anim = o->getComponentInChildren<Animation>(true)) anim->play(clip);
}

// The player's audio source decides whether anything is heard, but the sound comes from the
// rival's own source when it has one. Without an enabled source on the player it stays silent.
void newLevelCrashed::playerSound(const std::string& clip) const {
    GameObject* p = Player.get();
    AudioSource* own = gameObject()->getComponent<AudioSource>();
    AudioSource* theirs = p ? p->getComponent<AudioSource>() : nullptr;
    if (!theirs || !theirs->enabled()) return;
    (own ? own : theirs)->playOneShot(clip);
}

void newLevelCrashed::opponentAttacked(const std::string& weaponName) { hit(weaponName); }

void level1Crashed::opponentAttacked() { hit(""); }

// Scoring, staggering and knocking out are three separate stages, each with its own latch. When
// weaponRules is false the name is ignored throughout, and no score is added here.
void newLevelCrashed::hit(const std::string& weaponName) {
    Engine& e = engine();
    const bool weapons = rules_->weaponRules;
    // Paid once per stagger: a second contact before unstableBike() runs earns nothing. A bat hit
    // adds 375 to all three scores and to the cash.
    if (weapons && scoreOnce) {
        const int points = pointsFor(weaponName);
        e.shared().get<HeavyBikeTurnControlsShared>().score += points;
        e.shared().get<TurnLevelcontrolsShared>().score += points;
        auto& bike = e.shared().get<HeavyBikeTurnsShared>();
        bike.score += points;
        bike.opponentCrashedCash += points;
        scoreOnce = false;
    }

    OpponentAttack* a = attack();
    // A rival that is already down or still staggering takes no further damage. countonce opens
    // again in unstableBike() or attacked().
    if (!(a && a->crashed) && countonce) {
        // The bike picks its shown rider at its own start, which may come after ours.
        if (GameObject* p = Player.get(); !p || !p->activeInHierarchy()) Player = RaceLinks::shownRider(e);
        if (GameObject* p = Player.get()) {
            auto* anim = p->getComponentInChildren<Animation>(true);
            auto* rc = p->getComponent<RiderController>();
            if (anim && rc) {
                // The clip the player is showing tells a kick from a punch, since the hit itself
                // carries only a name.
                if (anim->isPlaying(rc->kick) || anim->isPlaying("attack")) playerSound(kickSound);
                else if (anim->isPlaying(rc->punch)) playerSound(punchSOund);
            }
        }
        if (a) a->unstability = true;
        playOn(unstable);
        float length = 0.0f;
        if (GameObject* o = itself.get())
            if (auto* anim = o->getComponentInChildren<Animation>(true)) length = anim->clipLength(unstable);
        // The length stays 0 when no animation is found, but the call is still scheduled. Without
        // it the stagger flag would stay set and scoreOnce would stay closed.
        invoke("unstableBike", length);
        count += 1;
        if (weapons) {
            if (has(weaponName, "axe")) playerSound(AxeHit);
            if (has(weaponName, "bat") || has(weaponName, "Bat")) {
                playerSound(batHit);
                // Comes on top of the 1 added above, so two bat hits give 2 and then 4, which is
                // past the limit of 3.
                count += 1;
            } else if (has(weaponName, "axe") || has(weaponName, "pistol") || has(weaponName, "shotgun") ||
                       has(weaponName, "missile")) {
                count += 2;
            }
        }
        countonce = false;
    }

    // Zero is skipped on purpose: after a knock-out count is back at 0, and a late contact must
    // not repaint the full bar before attacked() does.
    if (count > 0) showHealth(count);

    if (count < kKnockOut) return;
    newLevelHarley* c = controller();
    // The camera, the tallies and the parking are booked once per knock-out; attacked() opens the
    // latch for the next one.
    if (playOnce) {
        if (weapons && weaponName != "pistol" && !has(weaponName, "shotgun"))
            if (PhycamViews* cam = mainCam.get()) cam->oppoCrashCam();
        e.shared().get<TiltControlShared>().totalOppo -= 1;
        e.shared().get<EndlessmodeGraphicsShared>().crashedOpponent += 1;
        if (weapons) {
            const std::string& k = counterFor(weaponName);
            e.prefs().setInt(k, e.prefs().getInt(k) + 1);
        }
        invoke("attacked", rules_->takenOutAfter);
        // Set at once, while attacked() is still pending, so that further contacts add no damage
        // and the rider cannot start a kick in between.
        if (a) a->crashed = true;
        if (c) c->itselfCrashed = true;
        GameObject* root = gameObject()->root();
        const float x = root->transform().position().x;
        if (weapons && weaponName == "pistol" && (x <= 1.0f || x >= 4.6f)) {
            // Shot off at the road's edge: it keeps to that edge from now on.
            const float lane = x <= 1.0f ? 1.2f : 4.5f;
            if (c) {
                c->attackedThroughGun = true;
                c->extendedxPosition = lane;
            }
            Vec3 p = root->transform().position();
            root->transform().setPosition(Vec3(lane, p.y, p.z));
        }
    }
    if (!survive.empty() || !weapons) playOn(survive);
    invoke("shadowsOn", rules_->shadowsOnAfter);
    invoke("shadowsOff", rules_->shadowsOffAfter);
    if (e.prefs().getInt(key::SoundOff) == 0)
        if (auto* own = gameObject()->getComponent<AudioSource>()) own->playOneShot(crashSound);
    playOnce = false;
    // The next knock-out starts from zero, so 4 points from two bat hits leave nothing over.
    count = 0;
}

// Ends the stagger. The flag is cleared before attackOn(), which drops any running kick and, in
// knockOutControl, lets the race clip replace the stagger clip on a later physics step.
void newLevelCrashed::unstableBike() {
    OpponentAttack* a = attack();
    if (a) a->unstability = false;
    countonce = true;
    scoreOnce = true;
    if (a) a->attackOn();
}

// Turns a downed rival back into a healthy one while it is out of the way. The state is cleared
// even when no bike is found; only the move is then left out.
void newLevelCrashed::attacked() {
    newLevelHarley* c = controller();
    OpponentAttack* a = attack();
    if (c) c->attackedThroughGun = false;
    countonce = true;
    count = 0;
    show(shadow, false);
    if (a) a->crashed = false;
    playOnce = true;
    playOn(race);
    const int lvl = level();
    // Levels 5 and 6 take the short delay, which under the race rules is 0.5 s instead of 3 s.
    invoke("reset", (lvl == 5 || lvl == 6) ? rules_->resetAfterShort : rules_->resetAfter);
    if (c) c->FollowPlayer = false;
    GameObject* root = gameObject()->root();
    if (GameObject* bike = RaceLinks::bike(engine())) {
        Vec3 p = root->transform().position();
        const float x = rules_->parkX[OppobikeNo == 1 ? 1 : 0];
        // Placed relative to the bike's current z, with height kept: a bike at z 1000 parks the
        // rival at 800.
        root->transform().setPosition(Vec3(x, p.y, bike->transform().position().z - kTakenOutBehind));
    }
    if (c) {
        c->itselfCrashed = false;
        c->isCrashed = true;
    }
    showHealth(0);
}

void newLevelCrashed::reset() {
    if (newLevelHarley* c = controller()) {
        c->FollowPlayer = true;
        // The controller saw the rider down during the knock-out and scheduled
        // its park 100 behind; that would undo this return a second later.
        c->cancelInvoke("resetPosition");
    }
    GameObject* root = gameObject()->root();
    if (GameObject* bike = RaceLinks::bike(engine())) {
        Vec3 p = root->transform().position();
        const float x = rules_->backX[OppobikeNo == 1 ? 1 : 0];
        // The bike's position is read again because it may have moved since the parking. With the
        // bike now at 1200, the race rules put the rival at 1195 and the level 1 rules at 1190.
        root->transform().setPosition(Vec3(x, p.y, bike->transform().position().z - rules_->backBehind));
    }
}

void newLevelCrashed::shadowsOn() { show(shadow, true); }

void newLevelCrashed::shadowsOff() { show(shadow, false); }

// Tells a blow from a mere touch. A swinging weapon in the attacker's own tree is enough, and so
// is either rider script reporting an attack.
bool newLevelCrashed::playerMidAttack(GameObject* attacker) const {
    if (attacker) {
        nlohmann::json v = reach::get(reach::inTree(attacker->root(), "weaponAI"), "isAttacking");
        if (v.is_boolean() && v.get<bool>()) return true;
    }
    for (const Ref<RiderController>* r : {&heavybikeScript, &harleybikeScript})
        if (RiderController* rc = r->get(); rc && rc->isAttacking) return true;
    return false;
}

// The name of the touching object becomes the weapon name, so renaming a weapon object changes the
// points, damage and sounds it gives.
void newLevelCrashed::onTriggerEnter(const Collision& c) {
    GameObject* other = c.gameObject;
    if (!other || !other->compareTag("PlayerAttack")) return;
    if (playerMidAttack(other)) opponentAttacked(other->name());
}

namespace {

// Registers the shared base members for either class. The op names match the strings passed to
// invoke(), so both sides must change together.
template <class T>
void registerCrashed(TypeBuilder<T, Component>& b) {
    using C = newLevelCrashed;
    b.field("mainCam", &C::mainCam)
        .field("survive", &C::survive)
        .field("race", &C::race)
        .field("unstable", &C::unstable)
        .field("new13", &C::new13)
        .field("new9", &C::new9)
        .field("new1", &C::new1)
        .field("new0", &C::new0)
        .field("shadow", &C::shadow)
        .field("healthBar", &C::healthBar)
        .field("playOnce", &C::playOnce)
        .field("itself", &C::itself)
        .field("count", &C::count)
        .field("Player", &C::Player)
        .field("crashSound", &C::crashSound)
        .field("kickSound", &C::kickSound)
        .field("punchSOund", &C::punchSOund)
        .field("batHit", &C::batHit)
        .field("AxeHit", &C::AxeHit)
        .field("OppobikeNo", &C::OppobikeNo)
        .field("heavybikeScript", &C::heavybikeScript)
        .field("harleybikeScript", &C::harleybikeScript)
        .field("countonce", &C::countonce)
        .field("scoreOnce", &C::scoreOnce)
        .op("unstableBike", &C::unstableBike)
        .op("attacked", &C::attacked)
        .op("reset", &C::reset)
        .op("shadowsOn", &C::shadowsOn)
        .op("shadowsOff", &C::shadowsOff);
}

} // namespace

// The two classes expose the same op name with different parameters: this one takes the weapon
// name, level1Crashed takes none. The casts pick the matching signature.
DL_COMPONENT(newLevelCrashed) {
    registerCrashed(b);
    b.op("opponentAttacked", static_cast<void (newLevelCrashed::*)(const std::string&)>(&newLevelCrashed::opponentAttacked));
}

DL_COMPONENT(level1Crashed) {
    registerCrashed(b);
    b.op("opponentAttacked", static_cast<void (level1Crashed::*)()>(&level1Crashed::opponentAttacked));
}

} // namespace dl
