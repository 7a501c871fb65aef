/*
 * Checks the state that race components share: how its fields are registered, that separate games
 * keep separate copies, and what each reset restores or keeps. Some tests build a whole game and
 * go through its SharedState, where typed access and access by owner and field name reach the same
 * values. Others use one state struct by itself, since its resets need no engine. The resets
 * belong to different moments, such as weapon creation, race start, revival and leaving, and a
 * value cleared at one may have to survive another.
 */
#include "app/GameFactory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SharedState.h"
#include "engine/runtime/Engine.h"
#include "profile/RaceSharedState.h"

#include <gtest/gtest.h>

#include <set>

namespace dl {
namespace {

// Builds a game on an in-memory profile, so tests start without stored progress. The check is an
// EXPECT because ASSERT returns without a value and cannot be used in a function that has a
// result; on failure the error text is reported and the empty pointer is returned.
std::unique_ptr<Engine> freshGame() {
    GameSetup setup;
    setup.memoryProfile = true;
    std::string error;
    auto engine = createGame(setup, error);
    EXPECT_TRUE(engine) << error;
    return engine;
}

// One expected registration. The first value is held as Json so that a single column can carry
// numbers, flags, text and the null that an empty component handle dumps as.
struct FieldCase {
    const char* owner;
    const char* field;
    FieldKind kind;
    Json firstUse;
};

// Every class-level field: owner, name, kind and value when first used.
const FieldCase kFields[] = {
    {"bikeSelection", "bikeCount", FieldKind::Int, 1},
    {"bikeSelection", "backToMode", FieldKind::Bool, false},
    {"bikeSelection", "backFromLevel", FieldKind::Bool, false},
    {"handleArrow", "start", FieldKind::Bool, false},
    {"heavyBikeTurnControls", "startGame", FieldKind::Bool, false},
    {"heavyBikeTurnControls", "isdead", FieldKind::Bool, false},
    {"heavyBikeTurnControls", "timeover", FieldKind::Bool, false},
    {"heavyBikeTurnControls", "levelClear", FieldKind::Bool, false},
    {"heavyBikeTurnControls", "score", FieldKind::Int, 0},
    {"heavyBikeTurnControls", "cash", FieldKind::Int, 0},
    {"turnLevelcontrols", "startGame", FieldKind::Bool, false},
    {"turnLevelcontrols", "isdead", FieldKind::Bool, false},
    {"turnLevelcontrols", "timeover", FieldKind::Bool, false},
    {"turnLevelcontrols", "levelClear", FieldKind::Bool, false},
    {"turnLevelcontrols", "score", FieldKind::Int, 0},
    {"turnLevelcontrols", "cash", FieldKind::Int, 0},
    {"heavyBikeTurns", "startRace", FieldKind::Bool, false},
    {"heavyBikeTurns", "isdead", FieldKind::Bool, false},
    {"heavyBikeTurns", "speed_now", FieldKind::Float, 0.0},
    {"heavyBikeTurns", "motor_power", FieldKind::Int, 0},
    {"heavyBikeTurns", "boostbool", FieldKind::Bool, false},
    {"heavyBikeTurns", "jumpAnim", FieldKind::Bool, false},
    {"heavyBikeTurns", "Onramp", FieldKind::Bool, false},
    {"heavyBikeTurns", "hurdlePosition", FieldKind::Float, 0.0},
    {"heavyBikeTurns", "shieldOn", FieldKind::Bool, false},
    {"heavyBikeTurns", "activateShield", FieldKind::Bool, false},
    {"heavyBikeTurns", "isShielded", FieldKind::Bool, false},
    {"heavyBikeTurns", "score", FieldKind::Int, 0},
    {"heavyBikeTurns", "coins", FieldKind::Int, 0},
    {"heavyBikeTurns", "coinCash", FieldKind::Int, 0},
    {"heavyBikeTurns", "opponentCrashedCash", FieldKind::Int, 0},
    {"endlessmodeGraphics", "instance", FieldKind::ComponentRef, nullptr},
    {"endlessmodeGraphics", "gameMode", FieldKind::String, ""},
    {"endlessmodeGraphics", "leaderBoardScore", FieldKind::Int, 0},
    {"endlessmodeGraphics", "reviveCounter", FieldKind::Int, 0},
    {"endlessmodeGraphics", "crashedOpponent", FieldKind::Int, 0},
    {"endlessmodeGraphics", "try_count", FieldKind::Int, 0},
    {"endlessmodeGraphics", "deltaTime", FieldKind::Float, 0.0},
    {"endlessmodeGraphics", "lastframetime", FieldKind::Float, 0.0},
    {"endlessmodeGraphics", "ShowLevelAd", FieldKind::Bool, false},
    {"tiltControl", "startTiltAfterCam", FieldKind::Bool, false},
    {"tiltControl", "playerCrashed", FieldKind::Bool, false},
    {"tiltControl", "totalOppo", FieldKind::Int, 0},
    {"tiltControl", "twoBiker", FieldKind::Bool, false},
    {"playerHealthBar", "Remainingdistance", FieldKind::Float, 0.0},
    {"startAnimation", "counter", FieldKind::Int, 0},
    {"PhycamViews", "instance", FieldKind::ComponentRef, nullptr},
    {"PhycamViews", "counter", FieldKind::Int, 0},
    {"PhycamViews", "slowingDown", FieldKind::Bool, false},
    {"PhycamViews", "slowBundleOpened", FieldKind::Bool, false},
    {"PhycamViews", "startedValue", FieldKind::Float, 0.0},
    {"PhycamViews", "updatedValue", FieldKind::Float, 0.0},
    {"weaponAI", "instance", FieldKind::ComponentRef, nullptr},
    {"weaponAI", "boostBundleOpened", FieldKind::Bool, false},
    {"weaponAI", "ammoBundleOpened", FieldKind::Bool, false},
    {"weaponAI", "shieldBundleOpened", FieldKind::Bool, false},
    {"weaponAI", "missileBundleOpened", FieldKind::Bool, false},
    {"weaponAI", "startedValue", FieldKind::Float, 0.0},
    {"weaponAI", "updatedValue", FieldKind::Float, 0.0},
    {"weaponAI", "noOfCarsHit", FieldKind::Int, 0},
};

// Looks up each row by owner and then by field, and compares the kind and the dumped value. The
// assertions stop the test before a null type or field is used. Owners are collected on the way
// for the count that follows.
TEST(RaceSharedState, EveryFieldIsRegisteredUnderItsOwnerWithKindAndFirstValue) {
    auto game = freshGame();
    SharedState& shared = game->shared();
    // Dumped before any frame runs or any field is written, so it shows the values the fields
    // start with.
    const Json dump = shared.dump();
    std::set<std::string> owners;
    for (const FieldCase& c : kFields) {
        SCOPED_TRACE(std::string(c.owner) + "." + c.field);
        owners.insert(c.owner);
        const TypeInfo* type = shared.groupType(c.owner);
        ASSERT_NE(type, nullptr);
        const FieldInfo* field = type->field(c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->kind, c.kind) << fieldKindName(field->kind);
        EXPECT_EQ(dump[c.owner][c.field], c.firstUse);
    }
    // Nothing registered beyond the table, so no misspelt twin hides in a group.
    for (const std::string& owner : owners) {
        // Counts the table rows of one owner, adding 1 for each matching name. tiltControl has
        // four rows, so its group must hold four fields; a fifth, added without a row, fails here.
        // The loop visits owners named in the table, so a new group is covered once it has rows.
        int listed = 0;
        for (const FieldCase& c : kFields)
            listed += owner == c.owner;
        EXPECT_EQ(static_cast<int>(shared.groupType(owner)->fields.size()), listed) << owner;
    }
}

TEST(RaceSharedState, TwoGamesInOneProcessKeepTheirOwnValues) {
    auto a = freshGame();
    auto b = freshGame();
    // Both games are alive while only the first is changed. If the groups were static, the second
    // would see the started flag and the cruiser bike instead of its own first values, false and
    // 1.
    a->shared().get<HandleArrowShared>().start = true;
    a->shared().get<BikeSelectionShared>().bikeCount = BikeSelectionShared::kCruiserBike;
    EXPECT_FALSE(b->shared().get<HandleArrowShared>().start);
    EXPECT_EQ(b->shared().get<BikeSelectionShared>().bikeCount, 1);
}

TEST(RaceSharedState, ScriptsReadAndWriteFieldsByOwnerName) {
    auto game = freshGame();
    SharedState& shared = game->shared();
    // write answers with an empty string on success and an error text otherwise. The typed read on
    // the next line shows that the name leads to the same storage, not to a copy.
    EXPECT_EQ(shared.write("heavyBikeTurns", "boostbool", true), "");
    EXPECT_TRUE(shared.get<HeavyBikeTurnsShared>().boostbool);
    EXPECT_EQ(shared.write("weaponAI", "noOfCarsHit", 4), "");
    std::string error;
    EXPECT_EQ(shared.read("weaponAI", "noOfCarsHit", error), 4);
    EXPECT_NE(shared.write("heavyBikeTurns", "boostBool", true), "") << "names are exact";
    EXPECT_NE(shared.write("weaponAI", "instance", "graphics"), "") << "handles are not set from scripts";
}

// The rider copies share names but not values.
TEST(RaceSharedState, TheRiderCopyFollowsTheBikeKind) {
    auto game = freshGame();
    SharedState& shared = game->shared();
    // bikeCount is still at its first value 1, which selects the heavy bike's group. playerRider
    // gives a reference, so the assignment lands in the shared state itself.
    playerRider(shared).score = 7;
    EXPECT_EQ(shared.get<HeavyBikeTurnControlsShared>().score, 7);
    // The choice is made anew at each call, so a reference taken before the bike changes still
    // points to the old rider. Nothing is carried across: the 7 stays in the first group and the
    // cruiser's score remains 0.
    shared.get<BikeSelectionShared>().bikeCount = BikeSelectionShared::kCruiserBike;
    playerRider(shared).isdead = true;
    EXPECT_TRUE(shared.get<TurnLevelcontrolsShared>().isdead);
    EXPECT_FALSE(shared.get<HeavyBikeTurnControlsShared>().isdead);
    EXPECT_EQ(shared.get<TurnLevelcontrolsShared>().score, 0);
}

// A second race in one process: everything the first race left behind is put
// back by the owners' resets, except what the owners deliberately keep.
TEST(RaceSharedState, RaceStartResetsUndoTheLastRaceExceptWhatOutlivesIt) {
    auto game = freshGame();
    SharedState& s = game->shared();
    // These are references into the game's own groups, so the values planted below are the ones
    // the resets work on.
    auto& arrow = s.get<HandleArrowShared>();
    auto& rider = s.get<HeavyBikeTurnControlsShared>();
    auto& bike = s.get<HeavyBikeTurnsShared>();
    auto& manager = s.get<EndlessmodeGraphicsShared>();
    auto& tilt = s.get<TiltControlShared>();
    auto& cams = s.get<PhycamViewsShared>();

    // The leftovers are chosen to differ from what a reset should produce, such as motor_power 165
    // against 150 or totalOppo 2 against 10, so a field that a reset skips shows up. Fields meant
    // to survive get values other than their first ones, so keeping them cannot be confused with
    // clearing them.
    arrow.start = true;
    rider.startGame = rider.isdead = rider.timeover = rider.levelClear = true;
    rider.score = rider.cash = 9999;
    bike.startRace = bike.isdead = bike.boostbool = bike.Onramp = bike.activateShield = bike.shieldOn = true;
    bike.jumpAnim = true;
    bike.hurdlePosition = -420.0f;
    bike.speed_now = 55.0f;
    bike.motor_power = 165;
    bike.score = bike.coins = bike.coinCash = bike.opponentCrashedCash = 30;
    manager.gameMode = game_mode::GameOver;
    manager.crashedOpponent = 3;
    manager.leaderBoardScore = 1200;
    manager.try_count = 4;
    tilt.startTiltAfterCam = tilt.playerCrashed = true;
    tilt.totalOppo = 2;
    tilt.twoBiker = false;
    cams.counter = 15;
    cams.slowingDown = cams.slowBundleOpened = true;
    cams.updatedValue = 0.5f;

    // Each owner resets its own group and takes what it needs as an argument: 5000 is the profile
    // cash, 3 the level and 2 the starting camera counter. Level 3 is not a shield level, so the
    // planted shieldOn has to go back to false.
    rider.resetAtRaceStart(5000);
    bike.resetAtRaceStart(3);
    manager.resetAtRaceStart();
    tilt.resetAtRaceStart();
    cams.resetAtRaceStart(2);

    // No reset is called for this group, and none of the other owners' resets may touch it.
    EXPECT_TRUE(arrow.start) << "a started process stays started";
    EXPECT_FALSE(rider.startGame || rider.isdead || rider.timeover || rider.levelClear);
    EXPECT_EQ(rider.score, 5000) << "the running wallet starts at the profile cash";
    EXPECT_EQ(rider.cash, 5000);
    EXPECT_FALSE(bike.startRace || bike.isdead || bike.boostbool || bike.Onramp || bike.activateShield);
    EXPECT_FALSE(bike.shieldOn || bike.isShielded);
    // Race start is not a return to the first-use values: speed and power are 0 in a new process
    // but 20 and 150 after the reset.
    EXPECT_EQ(bike.speed_now, 20.0f);
    EXPECT_EQ(bike.motor_power, 150);
    // All four counters were planted at 30, so one that was missed would leave the sum at 30.
    EXPECT_EQ(bike.score + bike.coins + bike.coinCash + bike.opponentCrashedCash, 0);
    EXPECT_TRUE(bike.jumpAnim) << "left to its writers";
    EXPECT_EQ(bike.hurdlePosition, -420.0f);
    // The mode is compared with the literal text because it is a string field; it is empty before
    // the first race and "Idle" once a race start has run.
    EXPECT_EQ(manager.gameMode, "Idle");
    EXPECT_EQ(manager.crashedOpponent, 0);
    EXPECT_EQ(manager.leaderBoardScore, 1200) << "summed over consecutive levels";
    EXPECT_EQ(manager.try_count, 4);
    EXPECT_FALSE(tilt.startTiltAfterCam || tilt.playerCrashed);
    // Again not the first-use values, which are 0 and false. Code that runs before the first reset
    // sees those instead.
    EXPECT_EQ(tilt.totalOppo, 10);
    EXPECT_TRUE(tilt.twoBiker);
    EXPECT_EQ(cams.counter, 2);
    EXPECT_FALSE(cams.slowingDown || cams.slowBundleOpened);
    // The argument goes to both counter and startedValue, while updatedValue starts from 0
    // whatever the last race left.
    EXPECT_EQ(cams.startedValue, 2.0f);
    EXPECT_EQ(cams.updatedValue, 0.0f);
}

TEST(RaceSharedState, ShieldLevelsStartShielded) {
    // The range runs past the last shielded level, 16, and starts below level 1, so the levels
    // around the shielded pairs are checked too. A new struct for each level keeps one level's
    // shield from showing up in the next.
    for (int level = 0; level <= 17; ++level) {
        HeavyBikeTurnsShared bike;
        bike.resetAtRaceStart(level);
        const bool shielded =
            level == 7 || level == 8 || level == 11 || level == 12 || level == 15 || level == 16;
        EXPECT_EQ(bike.shieldOn, shielded) << level;
        EXPECT_EQ(bike.isShielded, shielded) << level;
    }
}

TEST(RaceSharedState, RevivalRestartsTheRiderButKeepsTheRaceCounters) {
    HeavyBikeTurnsShared bike;
    // Race start comes first, as in play, and level 1 gives no shield. The lines after it then
    // stand for a race under way that ends in a crash.
    bike.resetAtRaceStart(1);
    bike.startRace = true;
    bike.isdead = bike.boostbool = bike.Onramp = true;
    bike.speed_now = 3.0f;
    bike.score = 400;
    bike.coins = 12;
    bike.coinCash = 120;
    bike.opponentCrashedCash = 166;
    // Revival puts back how the bike rides, its crash, boost and ramp flags and the speed of 20,
    // but not what the race has earned. Using the race-start reset here would wipe the score of
    // 400 and the coins and stop the race.
    bike.resetAtRevival();
    EXPECT_TRUE(bike.startRace);
    EXPECT_FALSE(bike.isdead || bike.boostbool || bike.Onramp);
    EXPECT_EQ(bike.speed_now, 20.0f);
    EXPECT_EQ(bike.score, 400);
    EXPECT_EQ(bike.coins, 12);
    EXPECT_EQ(bike.coinCash, 120);
    EXPECT_EQ(bike.opponentCrashedCash, 166);

    TurnLevelcontrolsShared rider;
    // The rider's side behaves differently from the bike's: startGame is cleared by a revival,
    // while startRace above stays set.
    rider.isdead = rider.levelClear = rider.timeover = rider.startGame = true;
    rider.score = 80;
    // The wallet is replaced, not added to: 80 becomes 6000, not 6080. The caller therefore has to
    // pass the full current cash.
    rider.resetAtRevival(6000);
    EXPECT_FALSE(rider.isdead || rider.levelClear || rider.timeover || rider.startGame);
    EXPECT_EQ(rider.score, 6000);
    EXPECT_EQ(rider.cash, 6000);
}

TEST(RaceSharedState, LeavingTheRaceClearsRevivalsAndRestartClearsTheLeaderboardRun) {
    using Exit = EndlessmodeGraphicsShared::RaceExit;
    // Revivals are cleared on every exit listed, but the leaderboard sum only on a restart. Going
    // on to the next level has to keep the 900, because the sum runs over consecutive levels.
    const struct {
        Exit exit;
        int leaderBoardScore;
    } cases[] = {{Exit::Restart, 0}, {Exit::Menu, 900}, {Exit::NextLevel, 900}};
    for (const auto& c : cases) {
        EndlessmodeGraphicsShared manager;
        manager.reviveCounter = 2;
        manager.leaderBoardScore = 900;
        manager.try_count = 3;
        manager.resetOnLeaving(c.exit);
        EXPECT_EQ(manager.reviveCounter, 0);
        EXPECT_EQ(manager.leaderBoardScore, c.leaderBoardScore);
        // Tries are counted across races, so leaving must not clear them; resetAtRatingPrompt,
        // tested below, does that.
        EXPECT_EQ(manager.try_count, 3);
    }
    EndlessmodeGraphicsShared manager;
    manager.try_count = 6;
    manager.resetAtRatingPrompt();
    EXPECT_EQ(manager.try_count, 0);
}

TEST(RaceSharedState, FlyBysRotateOneTwoThreeOverTheRacesOfAProcess) {
    // The counter begins at 0 and the first call already gives 1, so 0 is not a fly-by number.
    // After 3 it wraps to 1, and seven calls pass that wrap twice.
    StartAnimationShared anim;
    const int expected[] = {1, 2, 3, 1, 2, 3, 1};
    for (int e : expected)
        EXPECT_EQ(anim.advanceFlyBy(), e);
}

TEST(RaceSharedState, WeaponSystemCreationSetsTargetsPanelsAndBoostBar) {
    // Level 13 sets the count to 10 and level 14 sets it to 15. At the other levels listed the old
    // number stays, so 12 still shows -3.
    const struct {
        int level;
        int noOfCarsHit;
    } cases[] = {{13, 10}, {14, 15}, {1, -3}, {12, -3}, {16, -3}};
    for (const auto& c : cases) {
        WeaponAIShared w;
        // A negative count is not something the reset would set, so finding -3 afterwards proves
        // the field was left alone, where a leftover 0 could be mistaken for a clear.
        w.noOfCarsHit = -3; // whatever the last race left
        w.boostBundleOpened = w.shieldBundleOpened = w.missileBundleOpened = w.ammoBundleOpened = true;
        // The second argument ends up in startedValue, so 4 is read back as 4.0.
        w.resetAtCreation(c.level, 4);
        EXPECT_EQ(w.noOfCarsHit, c.noOfCarsHit) << c.level;
        EXPECT_FALSE(w.boostBundleOpened || w.shieldBundleOpened || w.missileBundleOpened);
        EXPECT_TRUE(w.ammoBundleOpened) << "the ammunition panel flag keeps its value";
        EXPECT_EQ(w.startedValue, 4.0f);
    }
}

// An empty component is enough, because the handle depends on the life of the component's object
// and not on its behaviour. It also does nothing during the frame the test runs.
struct Probe : Component {};

// Handles to the race manager or weapon system of an unloaded scene read as
// empty, so the next scene's components take over.
TEST(RaceSharedState, InstanceHandlesEmptyWhenTheirObjectGoesAway) {
    auto game = freshGame();
    auto& weapons = game->shared().get<WeaponAIShared>();
    GameObject* first = game->createObject("weapons1");
    Probe* a = first->addComponent<Probe>();
    GameObject* second = game->createObject("weapons2");
    Probe* b = second->addComponent<Probe>();

    weapons.registerInstance(a);
    weapons.registerInstance(b);
    EXPECT_EQ(weapons.instance.get(), a) << "the first weapon system stays the instance";
    // A handle is dumped as the name of the object that owns the component.
    EXPECT_EQ(game->shared().dump()["weaponAI"]["instance"], "weapons1");

    // The handle is checked after a frame has run, when the destroyed object is gone. The pointer
    // a must not be used from here on.
    game->destroy(first);
    game->frame();
    EXPECT_FALSE(weapons.instance);
    EXPECT_EQ(game->shared().dump()["weaponAI"]["instance"], nullptr);
    // The earlier call with b was dropped, not queued, so the handle stays empty until b registers
    // again. A component that lost to an earlier instance has to repeat the call to take over.
    weapons.registerInstance(b);
    EXPECT_EQ(weapons.instance.get(), b);
}

} // namespace
} // namespace dl
