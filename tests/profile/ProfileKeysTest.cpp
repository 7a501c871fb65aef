/*
 * Pins the strings under which profile entries are stored and the way flags are kept beneath them.
 * Keys built from a level, day or item name are compared with the fixed constants, because code
 * using either route must reach the same entry. Flags are strings: setFlag writes "true" or
 * "false", and isTrue accepts the exact text "true" alone.
 */
#include "engine/core/MemoryPreferences.h"
#include "profile/ProfileKeys.h"

#include <gtest/gtest.h>

namespace dl {
namespace {

TEST(ProfileKeys, LevelUnlockKeyIsLevelNumberUnlocked) {
    // The number goes in without padding: level 1 gives level1Unlocked, not level01Unlocked, and
    // level 10 simply has one more digit.
    const std::pair<int, const char*> cases[] = {
        {1, "level1Unlocked"}, {2, "level2Unlocked"}, {10, "level10Unlocked"}, {16, "level16Unlocked"}};
    for (const auto& [level, key] : cases)
        EXPECT_EQ(levelUnlockedKey(level), key);
    EXPECT_EQ(levelUnlockedKey(1), key::level1Unlocked);
    EXPECT_EQ(levelUnlockedKey(2), key::level2Unlocked);
}

TEST(ProfileKeys, SeriesKeysFollowTheirPattern) {
    // Both sides come from the program, so this shows that builder and constant agree, not how the
    // key is spelt.
    EXPECT_EQ(purchasedKey("yellow"), key::yellowPurchased);
    EXPECT_EQ(purchasedKey("shirt1"), key::shirt1Purchased);
    EXPECT_EQ(purchasedKey("missile"), key::missilePurchased);
    EXPECT_EQ(dayBonusKey(1), key::Day1Bonus);
    EXPECT_EQ(dayBonusKey(4), key::Day4Bonus);
    EXPECT_EQ(dayTimeKey(3), key::day3Time);
}

// Existing profiles hold these spellings; a tidy-up that "fixes" one would
// orphan the player's data.
TEST(ProfileKeys, OddSpellingsAreKeptLetterForLetter) {
    EXPECT_EQ(key::singelLevelScore, "singelLevelScore");
    EXPECT_EQ(key::totalDistaneCovered, "totalDistaneCovered");
    EXPECT_EQ(key::boostTimerUsed, "boost/timerUsed");
    EXPECT_EQ(key::NoOfscorePosted, "NoOfscorePosted");
    EXPECT_EQ(key::Tickets, "Tickets");
    EXPECT_EQ(key::GetReward, "GetReward");
    // Here the stored key has nothing in common with the constant's name, so it cannot be derived
    // from it.
    EXPECT_EQ(key::privacyAccepted, "1001");
}

TEST(ProfileKeys, OnlyTheExactStringTrueSetsAFlag) {
    struct Case {
        const char* stored; // nullptr: missing
        bool set;
    };
    // Case and surrounding blanks count. A reader that trimmed or folded the text would turn "true
    // " or "TRUE" into a set flag.
    const Case cases[] = {{"true", true},   {"True", false}, {"TRUE", false}, {"true ", false},
                          {" true", false}, {"1", false},    {"yes", false},  {"false", false},
                          {"", false},      {nullptr, false}};
    for (const Case& c : cases) {
        MemoryPreferences prefs;
        // A null pointer leaves the entry missing, which is a different case from the row that
        // stores an empty string.
        if (c.stored) prefs.setString(key::hasRated, c.stored);
        EXPECT_EQ(isTrue(prefs, key::hasRated), c.set) << (c.stored ? c.stored : "(missing)");
    }
    MemoryPreferences prefs;
    prefs.setInt(key::bundlePurchase, 1);
    EXPECT_FALSE(isTrue(prefs, key::bundlePurchase)) << "an integer entry is not a set flag";
}

TEST(ProfileKeys, SetFlagWritesTrueOrFalse) {
    MemoryPreferences prefs;
    setFlag(prefs, key::fireStormDestroyed, true);
    EXPECT_EQ(prefs.getString(key::fireStormDestroyed), "true");
    // Clearing a flag overwrites the entry with "false"; it does not remove it.
    setFlag(prefs, key::fireStormDestroyed, false);
    EXPECT_EQ(prefs.getString(key::fireStormDestroyed), "false");
}

} // namespace
} // namespace dl
