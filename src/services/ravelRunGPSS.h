#pragma once
// The game-services identifiers of the fifteen achievements and the
// leaderboard, and what unlocks each achievement. The identifiers are our own
// account's settings; the desktop substitute accepts any text.
#include <array>
#include <string>

namespace dl {

class Preferences;

struct ravelRunGPSS {
    static inline const std::string achievement_fighterbronze = "dustline.fighter.bronze";
    static inline const std::string achievement_fightersilver = "dustline.fighter.silver";
    static inline const std::string achievement_fightergold = "dustline.fighter.gold";
    static inline const std::string achievement_shooterbronze = "dustline.shooter.bronze";
    static inline const std::string achievement_shooter_silver = "dustline.shooter.silver";
    static inline const std::string achievement_shootergold = "dustline.shooter.gold";
    static inline const std::string achievement_richiebronze = "dustline.richie.bronze";
    static inline const std::string achievement_richiesilver = "dustline.richie.silver";
    static inline const std::string achievement_richiegold = "dustline.richie.gold";
    static inline const std::string achievement_champion_bronze = "dustline.champion.bronze";
    static inline const std::string achievement_champion_silver = "dustline.champion.silver";
    static inline const std::string achievement_champion_gold = "dustline.champion.gold";
    static inline const std::string achievement_collectorbronze = "dustline.collector.bronze";
    static inline const std::string achievement_collectorsilver = "dustline.collector.silver";
    static inline const std::string achievement_collector_gold = "dustline.collector.gold";
    static inline const std::string leaderboard_share_high_score = "dustline.leaderboard.highscore";
};

// One achievement: its family and tier, the counter behind it and when it is met.
struct Achievement {
    const std::string* id;
    const char* family; // "Fighter", "Shooter", "Richie", "Champion", "Collector"
    const char* tier;   // "Bronze", "Silver", "Gold"
    const char* title;  // what the badge says it takes
    const std::string* counterKey;
    float threshold;    // for a flag: 1 means "true"
    bool flag;          // the counter is a "true"/"false" flag
    bool floatCounter;  // the counter is stored as a float
};

// The fifteen, five families of three, bronze to gold.
const std::array<Achievement, 15>& achievements();
// The counter's value as a number (a flag reads 1 when "true").
float achievementCounter(const Preferences& prefs, const Achievement& a);
// Met by the counter alone (bronze fighter also when silver is: the badge
// stays earned).
bool achievementMet(const Preferences& prefs, const Achievement& a);

} // namespace dl
