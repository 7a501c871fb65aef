#pragma once
#include "engine/core/Preferences.h"

#include <array>
#include <string>

namespace dl {

// The counted stock of the profile. These are only ever changed by
// read, add, write: go through addConsumable so every change saturates.
enum class Consumable { Boosts, Helmets, Timers, Shields, Ammos, Missile, Cash, Tickets };

inline constexpr std::array<Consumable, 8> kAllConsumables = {
    Consumable::Boosts, Consumable::Helmets, Consumable::Timers, Consumable::Shields,
    Consumable::Ammos,  Consumable::Missile, Consumable::Cash,   Consumable::Tickets};

// The profile key: "boosts", "helmets", "timers", "shields", "ammos",
// "missile", "cash", "Tickets".
const std::string& consumableKey(Consumable c);

// a + b clamped to the int range. Stock never wraps: a wallet at the top of the
// range that wins more stays at the top instead of turning negative.
int saturatingAdd(int a, int b);

// Reads the stock, adds `delta` (negative to spend) with saturation and writes
// it back. Returns the new stock. Does not flush.
int addConsumable(Preferences& prefs, Consumable c, int delta);
int addConsumable(Preferences& prefs, const std::string& key, int delta);

// A purchase or grant: add, then flush, as the game does after every grant.
// Returns the new stock; a failed flush is logged by the store and the value
// stays pending in it.
int grantConsumable(Preferences& prefs, Consumable c, int amount);

} // namespace dl
