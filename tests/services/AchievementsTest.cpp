// The achievement check at the end of a race, through the desktop game
// services, and the analytics sink's file.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Preferences.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Services.h"
#include "platform/desktop/DesktopGameServices.h"
#include "platform/desktop/JsonLinesAnalytics.h"
#include "profile/ProfileKeys.h"
#include "services/GameAnalytics.h"
#include "services/achievementsPreference.h"
#include "services/gamePlayService.h"
#include "services/ravelRunGPSS.h"
#include "profile/RaceSharedState.h"
#include "race/RaceFixture.h"
#include "race/endlessmodeGraphics.h"
#include "support/TestEngine.h"

namespace dl::test {
namespace {

// A fresh in-memory game whose player is signed in, with one gamePlayService component to run the
// check on. The component belongs to the engine's object "gps", so the raw service pointer is good
// only while e lives.
struct Check {
    std::unique_ptr<Engine> e = makeEngine();
    std::shared_ptr<DesktopGameServices> gs = std::make_shared<DesktopGameServices>("Ana");
    gamePlayService* service;
    Check() {
        e->services().gameServices = gs;
        // Seeding has to come before a test writes its counters, because the first seeding of a
        // profile sets them back to zero.
        achievementsPreference::seed(e->prefs());
        service = e->createObject("gps")->addComponent<gamePlayService>();
        frames(*e, 1);
        // Signing in is part of the setup since a signed-out check reports nothing, and run()
        // would then give an empty set whatever the counters hold.
        gs->authenticate();
    }
    // Runs one check and returns the whole set unlocked on gs so far, not just what this call
    // added. A test that compares two runs must therefore see a count of 0 first, so that a later
    // 1 can be put down to the second run.
    std::set<std::string> run() {
        service->checkAchievement();
        return gs->unlocked();
    }
};

// Walks a table with one row per achievement. Each row gets its own Check, so counters and unlocks
// of one family cannot leak into the next, and within a row the same game is checked just below
// the threshold and then at it.
TEST(Achievements, EachFamilyAtItsThresholdAndOneBelow) {
    using G = ravelRunGPSS;
    // The key and id are pointers to the shared constants. The two values are floats so that one
    // row type serves both whole counters and the distance, which sets isFloat to be stored as a
    // float.
    struct Case {
        const char* label;
        const std::string* key;
        float below, at;
        const std::string* id;
        bool isFloat = false;
    };
    // For whole counters the lower value is one less than the threshold, as in 4 and 5. The
    // distance is continuous, so it is tried half a unit short, at 49999.5 against 50000.
    const Case cases[] = {
        {"fighter bronze", &key::totalOpponentCrashed, 4, 5, &G::achievement_fighterbronze},
        {"fighter gold", &key::OpponentCrashedUsingAxe, 19, 20, &G::achievement_fightergold},
        {"shooter bronze", &key::OpponentCrashedUsingPistol, 2, 3, &G::achievement_shooterbronze},
        {"shooter silver", &key::OpponentCrashedUsingShotgun, 2, 3, &G::achievement_shooter_silver},
        {"richie silver", &key::ticketUsed, 49, 50, &G::achievement_richiesilver},
        {"richie gold", &key::ownBikeCostume, 13, 14, &G::achievement_richiegold},
        {"champion bronze", &key::NoOfscorePosted, 9, 10, &G::achievement_champion_bronze},
        {"champion silver", &key::totalDistaneCovered, 49999.5f, 50000, &G::achievement_champion_silver, true},
        {"champion gold", &key::singelLevelScore, 4999, 5000, &G::achievement_champion_gold},
        {"collector bronze", &key::helmetUsed, 4, 5, &G::achievement_collectorbronze},
        {"collector silver", &key::boostTimerUsed, 19, 20, &G::achievement_collectorsilver},
        {"collector gold", &key::shieldUsed, 19, 20, &G::achievement_collector_gold},
    };
    for (const Case& c : cases) {
        Check k;
        // Writes the value in the type the counter is kept in. Sending the distance through the
        // int branch would cut 49999.5 down to 49999 and lose the close approach to the limit.
        auto set = [&](float v) {
            if (c.isFloat) k.e->prefs().setFloat(*c.key, v);
            else k.e->prefs().setInt(*c.key, int(v));
        };
        set(c.below);
        // This run also proves that the id was not unlocked by the seeded profile itself, which
        // the next expectation depends on.
        EXPECT_EQ(k.run().count(*c.id), 0u) << c.label << " one below";
        set(c.at);
        EXPECT_EQ(k.run().count(*c.id), 1u) << c.label << " at the threshold";
    }
    // Flags: the jeep destroyed early, the shotgun unlocked.
    for (auto [k2, id] : {std::pair{&key::fireStormDestroyed, &G::achievement_shootergold},
                          std::pair{&key::shotgunUnlocked, &G::achievement_richiebronze}}) {
        Check k;
        // Nothing has been written since seeding, so the flag must still read as off. Only the
        // setFlag call separates this run from the next one.
        EXPECT_EQ(k.run().count(*id), 0u) << *id;
        setFlag(k.e->prefs(), *k2, true);
        EXPECT_EQ(k.run().count(*id), 1u) << *id;
    }
}

// A count of 15 is also past the bronze limit of 5, yet only silver is expected: a counter that
// jumps over a tier between two checks does not report the skipped one. The second half covers
// signing in late.
TEST(Achievements, FighterJumpReportsSilverOnlyAndSignedOutReportsNothing) {
    Check k;
    k.e->prefs().setInt(key::totalOpponentCrashed, 15);
    auto got = k.run();
    EXPECT_EQ(got.count(ravelRunGPSS::achievement_fightersilver), 1u);
    EXPECT_EQ(got.count(ravelRunGPSS::achievement_fighterbronze), 0u);

    Check out;
    // Check signs in while it is built, so a new, signed-out service replaces the first. Both
    // out.gs and the engine must point to the same object, or run() would read the unlocks of a
    // service the check never reported to.
    out.gs = std::make_shared<DesktopGameServices>("Ana");
    out.e->services().gameServices = out.gs;
    // 6000 is above the 5000 that champion gold needs, so being signed out is the one thing
    // holding the report back.
    out.e->prefs().setInt(key::singelLevelScore, 6000);
    EXPECT_TRUE(out.run().empty());
    EXPECT_EQ(out.e->prefs().getInt(key::NoOfscorePosted), 0) << "nothing posted while signed out";
    out.gs->authenticate();
    // The score is still in the profile after the signed-out run, so the next check after signing
    // in reports it, and the count of posted scores goes from 0 to 1.
    EXPECT_EQ(out.run().count(ravelRunGPSS::achievement_champion_gold), 1u);
    EXPECT_EQ(out.e->prefs().getInt(key::NoOfscorePosted), 1);
}

// The 7 written before the first seeding is overwritten with 0, while the 7 written after it
// survives the second call. Were seeding to repeat at each start, the player's progress would be
// wiped each time.
TEST(Achievements, FirstRunSeedsTheCountersOnce) {
    auto e = makeEngine();
    e->prefs().setInt(key::ticketUsed, 7);
    achievementsPreference::seed(e->prefs());
    EXPECT_EQ(e->prefs().getInt(key::ticketUsed), 0);
    EXPECT_EQ(e->prefs().getString(key::fireStormDestroyed), "false");
    e->prefs().setInt(key::ticketUsed, 7);
    achievementsPreference::seed(e->prefs());
    EXPECT_EQ(e->prefs().getInt(key::ticketUsed), 7);
}

// Reads a file with one JSON value per line. parse throws on a broken line, so an event split over
// two lines fails the test, while a file that cannot be opened gives an empty list.
std::vector<nlohmann::json> lines(const std::filesystem::path& p) {
    std::vector<nlohmann::json> out;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
    return out;
}

TEST(Analytics, OneSinkWritesNamedEventsAsJsonLines) {
    TempDir dir;
    auto sink = std::make_shared<JsonLinesAnalytics>(dir / "analytics.jsonl");
    // A fixed clock lets the time field be compared with an exact string below.
    sink->now = [] { return std::int64_t(1773133200); };
    auto e = makeEngine();
    e->services().analytics = sink;
    auto* first = e->createObject("analytics")->addComponent<GameAnalytics>();
    frames(*e, 1);
    // A Ref is used because the object is expected to be destroyed during the next frames; it then
    // tests false, where a plain pointer would dangle.
    Ref<GameObject> second(e->createObject("analytics"));
    second->addComponent<GameAnalytics>();
    frames(*e, 2);
    EXPECT_FALSE(second) << "a second sink removes itself";
    first->PlayGameEvent();
    first->SelectedItemEvent("2");
    first->LevelStartEvent(3);
    auto got = lines(dir / "analytics.jsonl");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0]["name"], "5.1.03");
    // The event right after the first line is already Play, so the second component wrote nothing
    // before it went. The names share the prefix 5.1.03, and the item "2" appended to it gives
    // 5.1.032.
    EXPECT_EQ(got[1]["name"], "5.1.03Play");
    EXPECT_EQ(got[2]["name"], "5.1.032");
    EXPECT_EQ(got[0]["time"], "2026-03-10T09:00:00Z");
}

TEST(Analytics, FileRotatesAtItsSizeLimit) {
    TempDir dir;
    JsonLinesAnalytics sink(dir / "a.jsonl", 200);
    // Each name holds a line break and a quote, which would break the one-line form if written
    // raw. Ten such records together are well over the 200-byte limit, so at least one rotation
    // must happen.
    for (int i = 0; i < 10; ++i) sink.logEvent("event\n\"" + std::to_string(i));
    auto now = lines(dir / "a.jsonl");
    auto old = lines(dir / "a.jsonl.1");
    // The limit holds for the file after its last write, so it has to be rotated before a record
    // that would overflow it, not afterwards. The newest event stays in the live file and older
    // ones move to the .1 file.
    EXPECT_LE(std::filesystem::file_size(dir / "a.jsonl"), 200u);
    EXPECT_FALSE(old.empty());
    EXPECT_EQ(now.back()["name"], "event\n\"9") << "names are escaped, one event a line";
}

} // namespace
} // namespace dl::test

namespace dl::test {
namespace {

// The race scene's check runs when a race ends and keeps the level's best score.
TEST(Achievements, RaceEndChecksAndKeepsTheLevelsBestScore) {
    Race race;
    auto gs = std::make_shared<DesktopGameServices>("Ana");
    race.engine().services().gameServices = gs;
    gs->authenticate();
    race.startRacing();
    // 5000 is exactly the champion gold threshold, so the check at the race's end has something to
    // unlock.
    race.prefs().setInt(key::singelLevelScore, 5000); // the previous race's
    race.shared().get<HeavyBikeTurnsShared>().score = 1234;
    race.shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::GameOver;
    race.manager().gameOverFtn();
    EXPECT_EQ(gs->unlocked().count(ravelRunGPSS::achievement_champion_gold), 1u);
    // The best score is compared with the stored level score rather than a fixed number, as the
    // final score may come out above the 1234 set here.
    EXPECT_EQ(race.prefs().getInt(bestScoreKey(1)), race.prefs().getInt(key::singelLevelScore));
    EXPECT_GE(race.prefs().getInt(bestScoreKey(1)), 1234);
    EXPECT_EQ(race.prefs().getInt(key::NoOfscorePosted), 1);
}

} // namespace
} // namespace dl::test
