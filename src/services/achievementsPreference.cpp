/*
 * Writes the starting values of the achievement counters into the profile, once per profile.
 * start() passes the preferences to seed(), which uses the firstTime key as its mark.
 */
#include "services/achievementsPreference.h"

#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "profile/ProfileKeys.h"

namespace dl {

void achievementsPreference::start() { seed(engine().prefs()); }

void achievementsPreference::seed(Preferences& p) {
    // The key's presence decides, not its value. Without this return each start would put the
    // counters back to zero.
    if (p.hasKey(key::firstTime)) return;
    p.setString(key::firstTime, key::falseValue);
    for (const std::string* k : {&key::totalOpponentCrashed, &key::boostTimerUsed, &key::OpponentCrashedUsingPistol,
                                 &key::OpponentCrashedUsingShotgun, &key::score5000, &key::OpponentCrashedUsingAxe,
                                 &key::ownBikeCostume, &key::helmetUsed, &key::ticketUsed, &key::shieldUsed,
                                 &key::scoreShared, &key::NoOfscorePosted})
        p.setInt(*k, 0);
    p.setFloat(key::totalDistaneCovered, 0.0f);
    p.setString(key::shotgunUnlocked, key::falseValue);
    p.setString(key::fireStormDestroyed, key::falseValue);
    p.flush();
}

DL_COMPONENT(achievementsPreference) {}

} // namespace dl
