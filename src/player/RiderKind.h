#pragma once
#include "engine/core/Math.h"

namespace dl {

// Where the two rider controllers of the family differ: the heavy-bike rider
// and the cruiser rider share one implementation and read their differences
// from one of these records.
struct RiderKind {
    const char* typeName;          // registered class name
    bool cruiser;

    // Touch areas, as fractions of the screen width.
    float punchAreaSize;           // square, bottom-left corner
    float kickAreaWidth;           // bottom-right corner
    float kickAreaHeight;
    bool touchGateNeedsCamera;     // heavy: not levelClear and the fly-by over; cruiser: not crashed instead

    // Strikes.
    float punchLength;             // punchOn() after this
    float kickLength;              // attackOn() after this
    float kickReArm;               // setter() after a kick touch
    float strikeRayLength;
    bool targetsTallguys;          // "opponentTallguys" is a strike target too
    bool separatePunchSound;       // the punch plays punchSound, the kick kickSound
    bool strikeSoundsNeedAudio;    // strike sounds only while the controller's audio is enabled

    // Race animation and sound.
    bool raceBlockInFixedStep;
    float racePitch, boostPitch, slowPitch;
    bool brakeStopsBike;           // the end-of-race brake zeroes the bike's velocity
    bool timeoverRampSoundOff;
    bool spinWheelsAtLevelClear;   // 80 degrees per frame while Idle
    bool levelClearShadowSwap;     // shadowLevelClear shown, child "shadow" hidden
    bool spinWheelsWhileRacing;    // 700 degrees per second
    const char* paintPrefix;       // "heavy" or "harley" + the profile bikeColor
    bool stuntCycle;               // the four-clip cycle; else one-wheeling only
    float cruiserStuntLength;
    int stuntScore;                // added by stuntOn(), with a score popup
    float soundOnAfterRevival;
    bool revivalResetsStrikes;     // callOnce, requests and latches at revival

    // Damage.
    bool collidingGuardsFinish;    // obstacle hits ignored after timeover or levelClear
    bool collidingSetsFlyover;     // an obstacle hit blocks strikes through the bike's flight flag
    bool collidingAlwaysSlows;     // every obstacle hit slows time (0.3, 0.006 s step)
    bool meleeNeedsArmedCount;     // a hit while countonce is false is ignored whole
    bool hurtSoundsNeedAudio;      // melee and weapon hurt and the ragdoll death sound
    bool survivalSoundNeedsProfile; // survival death sound unless "SoundOff"
    bool weaponDeathIsRagdoll;
    bool carCrashGuardsFinishAndShield;
    bool ragdollSlowsAtStart;      // 0.2 / 0.006 s at the start of a ragdoll death
    float ragdollEndTimeScale;     // 0: unchanged
    bool ragdollHidesShadow;
    Vec3 ragdollTurn;
    const char* ragdollMesh;       // child of the ragdoll that wears the outfit
    bool ragdollClearsStunt;
    bool ragdollRampSoundOff;
    float revivalScreenDelay;
    bool survivalSlowsFirst;       // 0.2 / 0.006 s, then 1; else only 1 at the end
    bool revivalScreenOnlyIdle;
    bool gameoverRampSoundOff;
    bool deathOnMovesBike;
    const char* blinkBike;         // the bike mesh that blinks with "biker-v3"

    static const RiderKind& heavy();
    static const RiderKind& cruiserKind();
};

} // namespace dl
