#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class OpponentAttack;
class PhycamViews;
class RiderController;
class newLevelHarley;

// How a rider's hit counter differs between the race (newLevelCrashed) and
// the unused first-level counter (level1Crashed).
struct CrashRules {
    bool weaponRules;          // points, weapon units, profile counters, celebration
    float shadowsOnAfter, shadowsOffAfter;
    float takenOutAfter;       // knock-out -> attacked()
    float parkX[2];            // x while taken out, by OppobikeNo (NaN: 1 / 4.7 rule)
    float backX[2];            // x when brought back, by OppobikeNo
    float backBehind;          // brought back this far behind the player
    float resetAfter;          // attacked() -> reset() outside levels 5 and 6
    float resetAfterShort;     // ... in levels 5 and 6
};

// A computer rider's hit counter, knock-out and return. Every blow or shot of
// the player that lands on a rider comes in through opponentAttacked with the
// weapon's name ("punch", "kick", "bat", "axe", "pistol", "shotgun",
// "missile"): the name decides the points, the units counted toward the
// knock-out (three units knock out) and the sound. A counted hit staggers the
// rider for its stagger clip; during the stagger further hits neither count
// nor pay. A knock-out pays the race counters, shows the fall, takes the rider
// 200 behind the player 0.1 s later and brings it back 5 behind, pursuing.
//
// Lives on the rider's root, next to its newLevelHarley; `itself` is the
// animated rider model "opponentFatguy" carrying the attack component.
class newLevelCrashed : public Component {
public:
    newLevelCrashed();

    Ref<PhycamViews> mainCam;
    std::string survive = "survive", race = "race", unstable = "unstable";
    std::string new13 = "rivalBar3", new9 = "rivalBar2", new1 = "rivalBar1", new0 = "rivalBar0";
    Ref<GameObject> shadow;
    Ref<GameObject> healthBar;
    bool playOnce = true;
    Ref<GameObject> itself;
    int count = 0;
    Ref<GameObject> Player;
    std::string crashSound = "crash", kickSound = "kick", punchSOund = "punch", batHit = "batHit",
                AxeHit = "axeHit";
    int OppobikeNo = 0;
    Ref<RiderController> heavybikeScript, harleybikeScript;
    bool countonce = true;
    bool scoreOnce = true;

    virtual ~newLevelCrashed() = default;

    // The single hit entry.
    virtual void opponentAttacked(const std::string& weaponName);
    void unstableBike();
    void attacked();
    void reset();
    void shadowsOn();
    void shadowsOff();

    // Shows the health-bar image for `count` units (0 shows full health).
    void showHealth(int units);

    // Points paid for a hit with this weapon.
    static int pointsFor(const std::string& weaponName);
    // Profile counter a knock-out with this weapon adds to.
    static const std::string& counterFor(const std::string& weaponName);

    void awake() override;
    void start() override;

    newLevelHarley* controller() const;
    OpponentAttack* attack() const;

protected:
    explicit newLevelCrashed(const CrashRules& rules) : rules_(&rules) {}
    void hit(const std::string& weaponName);

private:
    void playOn(const std::string& clip);
    void playerSound(const std::string& clip) const;
    bool playerMidAttack(GameObject* attacker) const;
    void onTriggerEnter(const Collision& c) override;
    int level() const;

    const CrashRules* rules_;
    Ref<newLevelHarley> controller_;
    Ref<OpponentAttack> attack_;
};

// The first-level variant: every counted hit is one unit, nothing is paid and
// nothing celebrates; riders are taken out wide and brought back 10 behind.
class level1Crashed : public newLevelCrashed {
public:
    level1Crashed();
    void opponentAttacked();
};

} // namespace dl
