/*
 * Checks the profile dump and reset commands by calling them in process on temporary folders. Most
 * tests fill a profile through SqlitePreferences, run a verb and examine its exit code, its two
 * text streams and the files in the folder. The store is closed before the command runs, except in
 * the test where holding it open is the point.
 */
#include "app/ProfileCommand.h"
#include "platform/TempProfileDir.h"
#include "platform/sqlite/SqlitePreferences.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

namespace dl {
namespace {

struct CommandRun {
    int code;
    std::string out;
    std::string err;
};

// String streams stand in for the two outputs, so results and messages can be checked apart.
CommandRun runCommand(const std::string& verb, const test::TempProfileDir& dir) {
    std::ostringstream out, err;
    int code = runProfileCommand(verb, dir.path().string(), out, err);
    return {code, out.str(), err.str()};
}

TEST(ProfileCommand, DumpPrintsEveryEntryWithKindAndValue) {
    test::TempProfileDir dir;
    {
        // The inner scope destroys the store, so the command meets a closed profile.
        auto store = std::move(SqlitePreferences::open(dir.path()).store);
        store->setInt("cash", 1200);
        store->setFloat("tiltSpeed", 0.003f);
        store->setString("level1Unlocked", "true");
        // The dump must still succeed and stay parseable with these bytes, so only the key and
        // kind of this entry are checked below.
        store->setString("broken", std::string("\xff\xfe", 2)); // not UTF-8
        ASSERT_TRUE(store->flush());
    }
    CommandRun r = runCommand("dump", dir);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_TRUE(j.is_array());
    ASSERT_EQ(j.size(), 4u);
    // Entries come out in key order, not in the order they were set: broken, cash, level1Unlocked,
    // tiltSpeed.
    EXPECT_EQ(j[0]["key"], "broken");
    EXPECT_EQ(j[0]["kind"], "string");
    EXPECT_EQ(j[1], (nlohmann::json{{"key", "cash"}, {"kind", "int"}, {"value", 1200}}));
    EXPECT_EQ(j[2], (nlohmann::json{{"key", "level1Unlocked"}, {"kind", "string"}, {"value", "true"}}));
    EXPECT_EQ(j[3]["kind"], "float");
    // Widening 0.003f to double gives about 0.003000000026, which is not equal to 0.003. The check
    // passes only if the dump writes the short decimal form.
    EXPECT_EQ(j[3]["value"].template get<double>(), 0.003);
    EXPECT_NE(r.out.find("0.003"), std::string::npos);
    EXPECT_EQ(r.out.find("0.0030000"), std::string::npos) << "floats print as the player set them";
}

// Looking at a profile must never start one, nor the folder it would live in.
TEST(ProfileCommand, DumpWithoutAProfileSaysSoAndCreatesNothing) {
    test::TempProfileDir dir;
    const auto missing = dir / "never-played";
    // An existing folder without a profile and a folder that does not exist get different
    // messages, each followed by the path.
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {dir.path(), "there is no profile in "}, {missing, "there is no profile folder "}};
    for (const auto& [where, says] : cases) {
        SCOPED_TRACE(where.string());
        std::ostringstream out, err;
        EXPECT_EQ(runProfileCommand("dump", where.string(), out, err), 2);
        EXPECT_NE(err.str().find(says + where.string()), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    // The first case must not leave a database, lock or backup in the folder it looked into.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ProfileCommand, DumpOfAProfileWritesNoFileBesideIt) {
    test::TempProfileDir dir;
    {
        auto store = std::move(SqlitePreferences::open(dir.path()).store);
        store->setInt("cash", 9);
        ASSERT_TRUE(store->flush());
    }
    // Filling the profile may leave a backup and a lock file. They are removed so that a file
    // counted later must come from the dump.
    std::filesystem::remove(SqlitePreferences::backupPath(dir.path()));
    std::filesystem::remove(SqlitePreferences::lockPath(dir.path()));
    const auto before = std::filesystem::last_write_time(SqlitePreferences::databasePath(dir.path()));
    CommandRun r = runCommand("dump", dir);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out).size(), 1u);
    EXPECT_EQ(dir.countFiles(""), 1) << "only profile.db";
    // An unchanged write time shows that the dump did not write to the database either.
    EXPECT_EQ(std::filesystem::last_write_time(SqlitePreferences::databasePath(dir.path())), before);
}

TEST(ProfileCommand, ResetKeepsTheOldProfileAndStartsEmpty) {
    test::TempProfileDir dir;
    {
        auto store = std::move(SqlitePreferences::open(dir.path()).store);
        store->setInt("cash", 77);
    }
    CommandRun r = runCommand("reset", dir);
    ASSERT_EQ(r.code, 0) << r.err;
    // The output names the file set aside, so the player can find the old profile again.
    EXPECT_NE(r.out.find("profile-reset-"), std::string::npos) << r.out;
    EXPECT_EQ(dir.countFiles("profile-reset-"), 1);
    CommandRun dump = runCommand("dump", dir);
    // After a reset the dump gives an empty array and not the missing-profile error, so an empty
    // profile is in place.
    EXPECT_EQ(nlohmann::json::parse(dump.out), nlohmann::json::array());
}

TEST(ProfileCommand, RefusesWhileTheGameHoldsTheProfile) {
    test::TempProfileDir dir;
    // This store stays open to the end of the test and plays the running game.
    auto game = std::move(SqlitePreferences::open(dir.path()).store);
    ASSERT_TRUE(game);
    game->setInt("cash", 5);
    CommandRun r = runCommand("reset", dir);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("in use by another running Dustline"), std::string::npos) << r.err;
    EXPECT_EQ(game->getInt("cash"), 5);
    // The refusal must come before anything is set aside, so no reset copy may appear and the game
    // still reads its value.
    EXPECT_EQ(dir.countFiles("profile-reset-"), 0);
}

TEST(ProfileCommand, UnknownVerbIsAUsageError) {
    test::TempProfileDir dir;
    CommandRun r = runCommand("wipe", dir);
    // The exit code for a wrong verb is the same 2 as for a refused command; the message tells
    // them apart.
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("dump or reset"), std::string::npos);
}

} // namespace
} // namespace dl
