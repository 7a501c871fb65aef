/*
 * Maps each kind of stock to its profile key and changes stock by a saturating read, add and
 * write; only grantConsumable also flushes.
 */
#include "profile/Consumables.h"

#include "profile/ProfileKeys.h"

#include <climits>

namespace dl {

const std::string& consumableKey(Consumable c) {
    switch (c) {
    case Consumable::Boosts:
        return key::boosts;
    case Consumable::Helmets:
        return key::helmets;
    case Consumable::Timers:
        return key::timers;
    case Consumable::Shields:
        return key::shields;
    case Consumable::Ammos:
        return key::ammos;
    case Consumable::Missile:
        return key::missile;
    case Consumable::Cash:
        return key::cash;
    case Consumable::Tickets:
        return key::Tickets;
    }
    // Reached only by a value outside the enum, which counts as cash.
    return key::cash;
}

int saturatingAdd(int a, int b) {
    int sum = 0;
    // Overflow needs two operands of the same sign, so the sign of b tells which end was passed:
    // INT_MAX + 5 stays INT_MAX.
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT_MAX : INT_MIN;
    return sum;
}

int addConsumable(Preferences& prefs, const std::string& key, int delta) {
    // There is no floor at zero: 3 with a delta of -5 stores -2.
    const int value = saturatingAdd(prefs.getInt(key), delta);
    prefs.setInt(key, value);
    return value;
}

int addConsumable(Preferences& prefs, Consumable c, int delta) {
    return addConsumable(prefs, consumableKey(c), delta);
}

int grantConsumable(Preferences& prefs, Consumable c, int amount) {
    const int value = addConsumable(prefs, c, amount);
    prefs.flush();
    return value;
}

} // namespace dl
