/*
 * Answers what the race scene needs to know about a level number from constant tables, bit masks
 * and short rules. The functions keep no state and can be called in any order; level() gathers
 * their answers into one row. Table lookups check the range first and return -1 or zero for a
 * number they don't cover.
 */
#include "race/LevelCatalogue.h"

#include "profile/RaceSharedState.h"

namespace dl {

namespace {

// Bit n stands for level n. The three masks share no bit and together cover 1..16, so a level
// moved to another variant must be cleared from its old mask.
constexpr unsigned kVariant1Mask = 0x19608; // levels 3, 9, 10, 12, 15, 16
constexpr unsigned kVariant2Mask = 0x174;   // levels 2, 4, 5, 6, 8
constexpr unsigned kVariant0Mask = 0x6882;  // levels 1, 7, 11, 13, 14

// Hurdle set per level, index 0 unused.
constexpr std::array<int, 17> kHurdleSet = {-1, 0, 1, 2, 2, 3, 4, 5, 5, 6, 7, 8, 9, 10, 10, 11, 11};

// A row of zeros must go with a level that keepsScenePositions accepts, and the other way round.
struct Grid {
    float distance;
    int slots;
};
// Slot spacing and count per level; zero where the set keeps its scene layout.
constexpr std::array<Grid, 17> kGrid = {{{0, 0},
                                         {62.5f, 10},
                                         {62.5f, 10},
                                         {62.5f, 18},
                                         {62.5f, 18},
                                         {100.0f, 8},
                                         {100.0f, 8},
                                         {0, 0},
                                         {0, 0},
                                         {0, 0},
                                         {0, 0},
                                         {80.0f, 20},
                                         {55.0f, 30},
                                         {47.0f, 35},
                                         {47.0f, 35},
                                         {0, 0},
                                         {0, 0}}};

} // namespace

// The range check also keeps the shift valid. Level 12 gives bit 0x1000, which is in
// kVariant1Mask, so the result is 1; level 0 passes the check but matches no mask.
int LevelCatalogue::trackVariant(int level) {
    if (level < 0 || level > kLastLevel) return -1;
    unsigned bit = 1u << unsigned(level);
    if (bit & kVariant1Mask) return 1;
    if (bit & kVariant2Mask) return 2;
    if (bit & kVariant0Mask) return 0;
    return -1;
}

// Neighbouring levels can share a set: 3 and 4 both give 2, 15 and 16 both give 11.
int LevelCatalogue::hurdleSet(int level) { return valid(level) ? kHurdleSet[std::size_t(level)] : -1; }

bool LevelCatalogue::keepsScenePositions(int level) {
    return (level >= 7 && level <= 10) || level == 15 || level == 16;
}

float LevelCatalogue::slotSpacing(int level) { return valid(level) ? kGrid[std::size_t(level)].distance : 0.0f; }

int LevelCatalogue::slotCount(int level) { return valid(level) ? kGrid[std::size_t(level)].slots : 0; }

// Checks against the table's size, not valid(), so 17..19 return their entries as well.
float LevelCatalogue::finishZ(int level) {
    if (level < 0 || level >= int(kFinishZ.size())) return 0.0f;
    return kFinishZ[std::size_t(level)];
}

// The bike's shared state owns the list of shield levels; the catalogue shows it.
bool LevelCatalogue::shieldAtStart(int level) { return HeavyBikeTurnsShared::isShieldLevel(level); }

// Has no range check: a number without a special goal, even an invalid one, gives ReachFinish.
LevelCatalogue::Goal LevelCatalogue::goal(int level) {
    if (level == 8) return Goal::DestroyJeep;
    if (level == 13 || level == 14) return Goal::HitCars;
    return Goal::ReachFinish;
}

// Must be non-zero for exactly the levels whose goal is HitCars.
int LevelCatalogue::carsToHit(int level) {
    if (level == 13) return 10;
    if (level == 14) return 15;
    return 0;
}

// finishZ is filled before the range check, so level 17 returns 750 there with the other members
// at their defaults.
LevelCatalogue::Level LevelCatalogue::level(int n) {
    Level l;
    l.finishZ = finishZ(n);
    if (!valid(n)) return l;
    l.trackVariant = trackVariant(n);
    l.hurdleSet = hurdleSet(n);
    l.scenePositions = keepsScenePositions(n);
    l.distance = slotSpacing(n);
    l.totalPosition = slotCount(n);
    l.shieldAtStart = shieldAtStart(n);
    l.goal = goal(n);
    l.carsToHit = carsToHit(n);
    return l;
}

} // namespace dl
