/*
 * Holds the table of achievement conditions and the functions that test a profile against it. A
 * row points to the preference key to read and says how its value is stored; achievementCounter()
 * turns that value into a float and achievementMet() compares it with the row's threshold. Callers
 * pass the preferences in, and nothing here changes them.
 */
#include "services/ravelRunGPSS.h"

#include "engine/core/Preferences.h"
#include "profile/ProfileKeys.h"

namespace dl {

const std::array<Achievement, 15>& achievements() {
    using G = ravelRunGPSS;
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // Rows hold addresses of the identifier and key strings, not copies. Row order matters:
    // gamePlayService and the badge screen address rows by index, so a moved row would change what
    // they report or show.
    static const std::array<Achievement, 15> list = {{
        {&G::achievement_fighterbronze, "Fighter", "Bronze", "Knock out 5 riders", &key::totalOpponentCrashed, 5, false, false},
        {&G::achievement_fightersilver, "Fighter", "Silver", "Knock out 15 riders", &key::totalOpponentCrashed, 15, false, false},
        {&G::achievement_fightergold, "Fighter", "Gold", "20 knock-outs with the axe", &key::OpponentCrashedUsingAxe, 20, false, false},
        {&G::achievement_shooterbronze, "Shooter", "Bronze", "3 knock-outs with the pistol", &key::OpponentCrashedUsingPistol, 3, false, false},
        {&G::achievement_shooter_silver, "Shooter", "Silver", "3 knock-outs with the shotgun", &key::OpponentCrashedUsingShotgun, 3, false, false},
        {&G::achievement_shootergold, "Shooter", "Gold", "Destroy the armed jeep early", &key::fireStormDestroyed, 1, true, false},
        {&G::achievement_richiebronze, "Richie", "Bronze", "Unlock the shotgun", &key::shotgunUnlocked, 1, true, false},
        {&G::achievement_richiesilver, "Richie", "Silver", "Use 50 spin tickets", &key::ticketUsed, 50, false, false},
        {&G::achievement_richiegold, "Richie", "Gold", "Own 14 bike costumes", &key::ownBikeCostume, 14, false, false},
        {&G::achievement_champion_bronze, "Champion", "Bronze", "Post 10 scores", &key::NoOfscorePosted, 10, false, false},
        {&G::achievement_champion_silver, "Champion", "Silver", "Ride 50000 in all", &key::totalDistaneCovered, 50000, false, true},
        {&G::achievement_champion_gold, "Champion", "Gold", "Score 5000 in one level", &key::singelLevelScore, 5000, false, false},
        {&G::achievement_collectorbronze, "Collector", "Bronze", "Use 5 helmets", &key::helmetUsed, 5, false, false},
        {&G::achievement_collectorsilver, "Collector", "Silver", "Use 20 boosts or timers", &key::boostTimerUsed, 20, false, false},
        {&G::achievement_collector_gold, "Collector", "Gold", "Use 20 shields", &key::shieldUsed, 20, false, false},
    }};
    return list;
}

float achievementCounter(const Preferences& p, const Achievement& a) {
    // The flag test comes first, so floatCounter has no effect on a flag row.
    if (a.flag) return isTrue(p, *a.counterKey) ? 1.0f : 0.0f;
    if (a.floatCounter) return p.getFloat(*a.counterKey);
    return float(p.getInt(*a.counterKey));
}

// Reaching the threshold is enough: 5 meets 5 while 4 does not, and a true flag gives 1 against 1.
bool achievementMet(const Preferences& p, const Achievement& a) { return achievementCounter(p, a) >= a.threshold; }

} // namespace dl
