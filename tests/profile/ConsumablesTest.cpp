/*
 * Runs the stock arithmetic against an in-memory store and the durability of a grant against an
 * SQLite store in a temporary directory. Adding to a stock changes the stored value and leaves the
 * flush to the caller, while granting returns with nothing left pending. A new store is made for
 * each combination of consumable and case, so no stock carries over.
 */
#include "engine/core/MemoryPreferences.h"
#include "platform/TempProfileDir.h"
#include "platform/sqlite/SqlitePreferences.h"
#include "profile/Consumables.h"

#include <gtest/gtest.h>

#include <climits>

namespace dl {
namespace {

TEST(Consumables, KeysAreTheProfileNames) {
    const std::pair<Consumable, const char*> cases[] = {
        {Consumable::Boosts, "boosts"},   {Consumable::Helmets, "helmets"}, {Consumable::Timers, "timers"},
        {Consumable::Shields, "shields"}, {Consumable::Ammos, "ammos"},     {Consumable::Missile, "missile"},
        {Consumable::Cash, "cash"},       {Consumable::Tickets, "Tickets"}};
    for (const auto& [c, name] : cases)
        EXPECT_EQ(consumableKey(c), name);
}

TEST(Consumables, ReadAddWriteSaturatesInsteadOfWrapping) {
    struct Case {
        std::optional<int> stored; // nullopt: missing, reads 0
        int delta;
        int expected;
    };
    // INT_MAX - 1 plus 5 does not fit an int and signed overflow is undefined, so the sum has to
    // be clamped to INT_MAX. The last two rows mix the extremes but fit exactly: INT_MAX + INT_MIN
    // is -1 and must not be clamped.
    const Case cases[] = {
        {std::nullopt, 3, 3},
        {20, -1, 19},
        {0, -2, -2}, // nothing floors the stock; callers check before spending
        {INT_MAX - 1, 1, INT_MAX},
        {INT_MAX - 1, 5, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN + 1, -5, INT_MIN},
        {INT_MIN, -1, INT_MIN},
        {INT_MAX, INT_MIN, -1},
        {INT_MIN, INT_MAX, -1},
    };
    for (Consumable c : kAllConsumables) {
        for (const Case& k : cases) {
            MemoryPreferences prefs;
            // A missing stock is left unwritten, so that case takes the absent-entry path instead
            // of reading a stored 0.
            if (k.stored) prefs.setInt(consumableKey(c), *k.stored);
            EXPECT_EQ(addConsumable(prefs, c, k.delta), k.expected) << consumableKey(c) << " " << k.delta;
            EXPECT_EQ(prefs.getInt(consumableKey(c)), k.expected);
            EXPECT_EQ(prefs.flushCount(), 0);
        }
    }
}

TEST(Consumables, AStockStoredAsAnotherKindCountsFromZero) {
    MemoryPreferences prefs;
    // The text is not parsed: the result is 0 + 50 = 50, not 550, and the write turns the entry
    // into an integer.
    prefs.setString("cash", "500");
    EXPECT_EQ(addConsumable(prefs, Consumable::Cash, 50), 50);
    EXPECT_EQ(prefs.kindOf("cash"), Preferences::Kind::Int);
}

TEST(Consumables, AGrantIsOnDiskWhenItReturns) {
    test::TempProfileDir dir;
    auto store = std::move(SqlitePreferences::open(dir.path()).store);
    ASSERT_TRUE(store);
    store->setInt("helmets", 3);
    EXPECT_EQ(grantConsumable(*store, Consumable::Helmets, 2), 5);
    EXPECT_EQ(store->pendingCount(), 0u);
}

} // namespace
} // namespace dl
