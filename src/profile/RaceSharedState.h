#pragma once
// The class-level fields through which the race objects coordinate, one group
// per owning class, reached as engine.shared().get<HeavyBikeTurnsShared>() or
// by owner name ("heavyBikeTurns") from scripts and dumps.
//
// Every field starts at its value at first use: false, 0, "" or an empty
// handle, except bikeSelection.bikeCount = 1. Nothing resets on a scene load;
// each owner calls its reset functions at the points named on them.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SharedState.h"

#include <string>

namespace dl {

// Race states held in endlessmodeGraphics.gameMode.
namespace game_mode {
inline const std::string Idle = "Idle";
inline const std::string Pause = "Pause";
inline const std::string Revival = "Revival";
inline const std::string GameOver = "GameOver";
inline const std::string LevelComplete = "LevelComplete";
} // namespace game_mode

// Owner bikeSelection (garage store): which bike the player rides.
struct BikeSelectionShared : SharedGroup {
    static constexpr int kHeavyBike = 1;
    static constexpr int kCruiserBike = 2;

    int bikeCount = kHeavyBike;
    bool backToMode = false;    // open the garage on the level list
    bool backFromLevel = false; // the garage was entered from a finished level

    bool cruiser() const { return bikeCount == kCruiserBike; }
};

// Owner handleArrow: set once the first race of the process has started, never cleared.
struct HandleArrowShared : SharedGroup {
    bool start = false;
};

// The rider flags; each rider class keeps its own copy.
struct RiderShared : SharedGroup {
    bool startGame = false;
    bool isdead = false;
    bool timeover = false;
    bool levelClear = false;
    int score = 0; // running wallet: the profile cash plus this race's earnings
    int cash = 0;  // wallet value to be stored

    // Race scene start and revival reset the same fields; the wallet restarts
    // from the profile "cash" (not from zero).
    void resetAtRaceStart(int profileCash);
    void resetAtRevival(int profileCash);
};

// Owner heavyBikeTurnControls: the heavy-bike rider.
struct HeavyBikeTurnControlsShared : RiderShared {};

// Owner turnLevelcontrols: the cruiser rider.
struct TurnLevelcontrolsShared : RiderShared {};

// Owner heavyBikeTurns: the player's bike, shared by both bike kinds.
struct HeavyBikeTurnsShared : SharedGroup {
    bool startRace = false;
    bool isdead = false;
    float speed_now = 0.0f;
    int motor_power = 0;
    bool boostbool = false;
    bool jumpAnim = false; // never reset: its writers clear it themselves
    bool Onramp = false;
    float hurdlePosition = 0.0f; // never reset: z of the last obstacle hit
    bool shieldOn = false;
    bool activateShield = false;
    bool isShielded = false;
    int score = 0;
    int coins = 0;
    int coinCash = 0;
    int opponentCrashedCash = 0;

    // Levels that start with the shield up.
    static bool isShieldLevel(int level);

    void resetAtRaceStart(int level);
    // Keeps the race counters (score, coins, coinCash, opponentCrashedCash).
    void resetAtRevival();
};

// Owner endlessmodeGraphics: the race manager.
struct EndlessmodeGraphicsShared : SharedGroup {
    enum class RaceExit { Restart, Menu, NextLevel };

    Ref<Component> instance; // the race manager of the current scene
    std::string gameMode;    // "" until a race manager starts, then one of game_mode
    int leaderBoardScore = 0;
    int reviveCounter = 0;
    int crashedOpponent = 0;
    int try_count = 0;
    float deltaTime = 0.0f;
    float lastframetime = 0.0f;
    bool ShowLevelAd = false; // cleared by the main menu when it starts

    bool idle() const { return gameMode == game_mode::Idle; }

    void resetAtRaceStart();
    void resetOnLeaving(RaceExit exit);
    void resetAtRatingPrompt();
};

// Owner tiltControl: steering and standings.
struct TiltControlShared : SharedGroup {
    static constexpr int kOpponents = 10;

    bool startTiltAfterCam = false;
    bool playerCrashed = false;
    int totalOppo = 0;
    bool twoBiker = false;

    void resetAtRaceStart();
};

// Owner playerHealthBar: written every frame, never reset.
struct PlayerHealthBarShared : SharedGroup {
    float Remainingdistance = 0.0f;
};

// Owner startAnimation: the opening fly-by, rotating from race to race.
struct StartAnimationShared : SharedGroup {
    static constexpr int kFlyBys = 3;

    int counter = 0;

    // Steps to the next fly-by (1, 2, 3, 1, ...) and returns it.
    int advanceFlyBy();
};

// Owner PhycamViews: the race camera's view manager.
struct PhycamViewsShared : SharedGroup {
    static constexpr int kChaseView = 2;

    Ref<Component> instance;
    int counter = 0; // view number to apply next
    bool slowingDown = false;
    bool slowBundleOpened = false;
    float startedValue = 0.0f; // "timers" owned when the bar was last refilled
    float updatedValue = 0.0f; // the bar's step

    void resetAtRaceStart(int profileTimers);
    // After a timer grant (purchase or rewarded video).
    void refillGauge(int profileTimers);
};

// Owner weaponAI: the player's weapon system and in-race power-up panels.
struct WeaponAIShared : SharedGroup {
    Ref<Component> instance; // the first weapon system still alive
    bool boostBundleOpened = false;
    bool ammoBundleOpened = false;
    bool shieldBundleOpened = false;
    bool missileBundleOpened = false;
    float startedValue = 0.0f; // "boosts" owned when the bar was last refilled
    float updatedValue = 0.0f; // the bar's step
    int noOfCarsHit = 0;       // target cars still to destroy on levels 13 and 14

    // Becomes the instance unless a live one is registered already.
    void registerInstance(Component* weaponSystem);
    // At creation; the ammunition panel flag keeps its value.
    void resetAtCreation(int level, int profileBoosts);
    // After a boost grant (purchase or rewarded video).
    void refillGauge(int profileBoosts);
    bool anyBundleOpened() const {
        return boostBundleOpened || ammoBundleOpened || shieldBundleOpened || missileBundleOpened;
    }
};

// The rider copy the player's bike kind uses.
RiderShared& playerRider(SharedState& shared);

} // namespace dl
