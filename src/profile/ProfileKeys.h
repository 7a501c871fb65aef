#pragma once
#include "engine/core/Preferences.h"

#include <string>
#include <string_view>

// Every key of the player profile, spelled exactly as stored: existing
// profiles depend on these strings, odd spellings included. The comment after
// each gives its kind (I integer, F float, S string).
namespace dl::key {

// Wallet and consumables (I).
inline const std::string cash = "cash";
inline const std::string Tickets = "Tickets";
inline const std::string helmets = "helmets";
inline const std::string shields = "shields";
inline const std::string boosts = "boosts";
inline const std::string timers = "timers";
inline const std::string ammos = "ammos";
inline const std::string missile = "missile";

// Progress.
inline const std::string levels = "levels";                 // I, level to play next, 1..16
inline const std::string level1Unlocked = "level1Unlocked"; // S
inline const std::string level2Unlocked = "level2Unlocked"; // S

// Garage choices and purchases.
inline const std::string bikeColor = "bikeColor";               // S
inline const std::string shirtColor = "shirtColor";             // S
inline const std::string batSelect = "batSelect";               // I
inline const std::string batColor = "batColor";                 // S
inline const std::string pistolSelect = "pistolSelect";         // I, 2 = missile launcher
inline const std::string shirt1Purchased = "shirt1Purchased";   // S
inline const std::string yellowPurchased = "yellowPurchased";   // S
inline const std::string pistolPurchased = "pistolPurchased";   // S
inline const std::string missilePurchased = "missilePurchased"; // S
inline const std::string shotgunUnlocked = "shotgunUnlocked";   // S
inline const std::string ownBikeCostume = "ownBikeCostume";     // I
inline const std::string bundlePurchase = "bundlePurchase";     // S

// Hand-offs with the payment service and the rewarded-video provider (S).
inline const std::string currentlyPurchasedItem = "currentlyPurchasedItem";
inline const std::string givePurchaseReward = "givePurchaseReward";
inline const std::string GetReward = "GetReward";

// Scores and achievement counters.
inline const std::string singelLevelScore = "singelLevelScore";                       // I
inline const std::string leaderBoardScore = "leaderBoardScore";                       // I
inline const std::string totalDistaneCovered = "totalDistaneCovered";                 // F
inline const std::string totalOpponentCrashed = "totalOpponentCrashed";               // I
inline const std::string OpponentCrashedUsingAxe = "OpponentCrashedUsingAxe";         // I
inline const std::string OpponentCrashedUsingPistol = "OpponentCrashedUsingPistol";   // I
inline const std::string OpponentCrashedUsingShotgun = "OpponentCrashedUsingShotgun"; // I
inline const std::string fireStormDestroyed = "fireStormDestroyed";                   // S
inline const std::string boostTimerUsed = "boost/timerUsed";                          // I
inline const std::string shieldUsed = "shieldUsed";                                   // I
inline const std::string helmetUsed = "helmetUsed";                                   // I
inline const std::string ticketUsed = "ticketUsed";                                   // I
inline const std::string NoOfscorePosted = "NoOfscorePosted";                         // I
inline const std::string firstTime = "firstTime";                                     // S
inline const std::string score5000 = "5000Score";                                     // I, seeded only
inline const std::string scoreShared = "scoreShared";                                 // I, seeded only

// Settings.
inline const std::string hasRated = "hasRated";    // S
inline const std::string tiltSpeed = "tiltSpeed";  // F
inline const std::string SoundOff = "SoundOff";    // I, 1 = off
inline const std::string MusicOff = "MusicOff";    // I, 1 = off
inline const std::string SoundOn = "SoundOn";      // S, only ever read (compared with "True")
inline const std::string privacyAccepted = "1001"; // I, 1 once the privacy agreement was accepted

// Desktop settings, our own keys (docs/settings.md gives ranges and defaults;
// src/profile/GameSettings.h reads them with their fallbacks).
inline const std::string windowWidth = "windowWidth";       // I, window size in pixels
inline const std::string windowHeight = "windowHeight";     // I
inline const std::string fullScreen = "fullScreen";         // S flag
inline const std::string vsync = "vsync";                   // S flag
inline const std::string frameCap = "frameCap";             // I, frames drawn a second
inline const std::string musicVolume = "musicVolume";       // F, 0..1
inline const std::string effectsVolume = "effectsVolume";   // F, 0..1
inline const std::string reducedMotion = "reducedMotion";   // S flag
inline const std::string ghostRider = "ghostRider";         // S flag, the best run rides along (off by default)
// Remapped controls: "keyBinding/" or "padBinding/" + action name ("keyBinding/punch"),
// S, the controls' names joined by commas ("J", "PadX", "PadLeftX-"). Missing: the defaults.
inline const std::string keyBindingPrefix = "keyBinding/";
inline const std::string padBindingPrefix = "padBinding/";

// Dates: every date key below holds the fixed text form "YYYY-MM-DD HH:MM:SS"
// in local time (for example "2026-12-24 20:15:03"); a text not in that form
// reads as absent (rewards/LocalDate.h).

// Reward calendar (S).
inline const std::string lastPlayed = "lastPlayed";
inline const std::string nextDate = "nextDate";
inline const std::string Day1Bonus = "Day1Bonus";
inline const std::string Day2Bonus = "Day2Bonus";
inline const std::string Day3Bonus = "Day3Bonus";
inline const std::string Day4Bonus = "Day4Bonus";
inline const std::string day2Time = "day2Time";
inline const std::string day3Time = "day3Time";
inline const std::string day4Time = "day4Time";

// Five-day bonus (S).
inline const std::string tomorrow = "tomorrow";
inline const std::string dayAfterTomorrow = "dayAfterTomorrow";
inline const std::string finalDay = "finalDay";
inline const std::string lastTimeButtonClicked = "lastTimeButtonClicked";
inline const std::string resetTime = "resetTime";
inline const std::string finishedBonus = "finishedBonus";

// Flag values; flags are compared with exact string equality.
inline const std::string trueValue = "true";
inline const std::string falseValue = "false";

} // namespace dl::key

namespace dl {

// "level" + the decimal level number + "Unlocked", e.g. "level10Unlocked".
inline std::string levelUnlockedKey(int level) {
    return "level" + std::to_string(level) + "Unlocked";
}

// A garage item's purchase flag, e.g. "yellowPurchased".
inline std::string purchasedKey(std::string_view item) {
    std::string k(item);
    k += "Purchased";
    return k;
}

// The local leaderboard: the best level score of level N (I), "bestScoreLevel1" ..
inline std::string bestScoreKey(int level) {
    return "bestScoreLevel" + std::to_string(level);
}

// "Day1Bonus" .. "Day4Bonus".
inline std::string dayBonusKey(int day) {
    return "Day" + std::to_string(day) + "Bonus";
}

// "day2Time" .. "day4Time".
inline std::string dayTimeKey(int day) {
    return "day" + std::to_string(day) + "Time";
}

// A flag is set only when it holds exactly "true"; anything else, a missing
// entry or one of another kind included, reads as not set.
inline bool isTrue(const Preferences& prefs, const std::string& key) {
    return prefs.getString(key) == key::trueValue;
}

inline void setFlag(Preferences& prefs, const std::string& key, bool value) {
    prefs.setString(key, value ? key::trueValue : key::falseValue);
}

} // namespace dl
