#include "app/ProfileCommand.h"
#include "platform/TempProfileDir.h"
#include "platform/sqlite/SqlitePreferences.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace dl {
namespace {

struct CommandRun {
    int code;
    std::string out;
    std::string err;
};

CommandRun runCommand(const std::string& verb, const test::TempProfileDir& dir) {
    std::ostringstream out, err;
    int code = runProfileCommand(verb, dir.path().string(), out, err);
    return {code, out.str(), err.str()};
}

TEST(ProfileCommand, DumpPrintsEveryEntryWithKindAndValue) {
    test::TempProfileDir dir;
    {
        auto store = std::move(SqlitePreferences::open(dir.path()).store);
        store->setInt("cash", 1200);
        store->setFloat("tiltSpeed", 0.003f);
        store->setString("level1Unlocked", "true");
        store->setString("broken", std::string("\xff\xfe", 2)); // not UTF-8
        ASSERT_TRUE(store->flush());
    }
    CommandRun r = runCommand("dump", dir);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_TRUE(j.is_array());
    ASSERT_EQ(j.size(), 4u);
    EXPECT_EQ(j[0]["key"], "broken");
    EXPECT_EQ(j[0]["kind"], "string");
    EXPECT_EQ(j[1], (nlohmann::json{{"key", "cash"}, {"kind", "int"}, {"value", 1200}}));
    EXPECT_EQ(j[2], (nlohmann::json{{"key", "level1Unlocked"}, {"kind", "string"}, {"value", "true"}}));
    EXPECT_EQ(j[3]["kind"], "float");
    EXPECT_EQ(j[3]["value"].template get<double>(), 0.003);
    EXPECT_NE(r.out.find("0.003"), std::string::npos);
    EXPECT_EQ(r.out.find("0.0030000"), std::string::npos) << "floats print as the player set them";
}

TEST(ProfileCommand, ResetKeepsTheOldProfileAndStartsEmpty) {
    test::TempProfileDir dir;
    {
        auto store = std::move(SqlitePreferences::open(dir.path()).store);
        store->setInt("cash", 77);
    }
    CommandRun r = runCommand("reset", dir);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("profile-reset-"), std::string::npos) << r.out;
    EXPECT_EQ(dir.countFiles("profile-reset-"), 1);
    CommandRun dump = runCommand("dump", dir);
    EXPECT_EQ(nlohmann::json::parse(dump.out), nlohmann::json::array());
}

TEST(ProfileCommand, RefusesWhileTheGameHoldsTheProfile) {
    test::TempProfileDir dir;
    auto game = std::move(SqlitePreferences::open(dir.path()).store);
    ASSERT_TRUE(game);
    game->setInt("cash", 5);
    CommandRun r = runCommand("reset", dir);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("in use by another running Dustline"), std::string::npos) << r.err;
    EXPECT_EQ(game->getInt("cash"), 5);
    EXPECT_EQ(dir.countFiles("profile-reset-"), 0);
}

TEST(ProfileCommand, UnknownVerbIsAUsageError) {
    test::TempProfileDir dir;
    CommandRun r = runCommand("wipe", dir);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("dump or reset"), std::string::npos);
}

} // namespace
} // namespace dl
