// Recordings and replays through the real runner and game: a replayed race
// ends exactly as it was recorded (headless or on an uneven clock), a replay
// that this game cannot play the same way is refused with its reason, and the
// ghost of the best run changes nothing in the race.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "app/GameFactory.h"
#include "app/HeadlessRunner.h"
#include "app/RaceSetup.h"
#include "app/ReplayRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/input/InputTape.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/InputRecorder.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "player/revivePlayer.h"
#include "profile/RaceSharedState.h"
#include "profile/ProfileKeys.h"
#include "replay/RaceRecorder.h"
#include "replay/RaceRecording.h"
#include "replay/ghostRider.h"
#include "replay/replayShare.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Parsing does not throw: a file that is missing or is not JSON comes back as a discarded value.
// Callers therefore assert that the run succeeded before they read its report.
json readJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in, nullptr, false);
}

// The fields of a report that a replay must reproduce (wall time and the autopilot's own counts aside).
const char* const kRaceFields[] = {"level", "bike", "seed", "scene", "result", "gameSeconds", "unscaledSeconds",
                                   "frames", "distance", "score", "cash", "coins", "knockouts", "hitsTaken",
                                   "revivals", "revivalScreens", "carsDestroyed"};

// Goes through the whole list without stopping, so a failing replay names every field that
// differs. Both reports must hold all the fields, because looking up an absent key in a const json
// object is undefined.
void expectSameRace(const json& recorded, const json& replayed) {
    for (const char* f : kRaceFields) EXPECT_EQ(recorded[f], replayed[f]) << f;
}

// The name keeps several runs apart in one folder: "race" gives the profile profile-race, the
// recording race.dlreplay and the report race.json.
RunOptions autopilotRace(const test::TempDir& dir, int level, int bike, const std::string& name) {
    RunOptions o;
    o.level = level;
    o.bike = bike;
    o.autopilot = true;
    o.profileDir = (dir / ("profile-" + name)).string();
    o.record = (dir / (name + ".dlreplay")).string();
    o.report = (dir / (name + ".json")).string();
    return o;
}

// Sets no level, bike or autopilot. The report still has to agree with the recorded one on level
// and bike, so these must come from the recording.
RunOptions replayOf(const test::TempDir& dir, const std::string& file, const std::string& name) {
    RunOptions o;
    o.replay = file;
    o.profileDir = (dir / ("profile-" + name)).string();
    o.report = (dir / (name + ".json")).string();
    return o;
}

TEST(Replay, RecordedAutopilotRacesReplayHeadlessToTheIdenticalReport) {
    struct Case {
        const char* label;
        int level, bike;
    };
    // The second case differs in both level and bike, so a replay that fell back on one fixed
    // setup could not match both.
    for (const Case& c : {Case{"level 1, heavy bike", 1, 1}, Case{"level 7, cruiser (the armed jeep)", 7, 2}}) {
        SCOPED_TRACE(c.label);
        test::TempDir dir;
        RunOptions race = autopilotRace(dir, c.level, c.bike, "race");
        ASSERT_EQ(runHeadless(race), 0);
        RunOptions again = replayOf(dir, race.record, "replay");
        ASSERT_EQ(runHeadless(again), 0);
        const json recorded = readJson(race.report), replayed = readJson(again.report);
        expectSameRace(recorded, replayed);
        // The replay's own verdict is checked beside the field comparison, so the two ways of
        // judging a match have to agree.
        EXPECT_TRUE(replayed["replay"]["matched"].get<bool>());
        // The replay never touched a profile of its own.
        EXPECT_FALSE(fs::exists(fs::path(*again.profileDir) / "replays"));
    }
}

// A wall clock as a window has it: late frames, early ones, a hitch now and then.
class UnevenClock final : public Clock {
public:
    // The steps repeat every eight frames and each 97th frame gets a quarter of a second more, so
    // the clock is uneven but the same in every run. Frame 97 takes steps[0] and returns 1/60 +
    // 0.25, about 0.267 seconds.
    double beginFrame() override {
        static const double steps[] = {1.0 / 60.0, 1.0 / 60.0, 0.0231, 1.0 / 60.0, 0.0125, 0.05, 1.0 / 60.0, 0.0179};
        ++n_;
        const double dt = steps[(n_ - 1) % 8] + (n_ % 97 == 0 ? 0.25 : 0.0);
        now_ += dt + 0.0003; // the reading runs a little ahead of the steps, as a real clock's does
        return dt;
    }
    // Reading the time does not advance it. After 100 frames it is 100 * 0.0003 = 0.03 seconds
    // ahead of the sum of the steps, so code that mixes the two shows up as a difference.
    double now() const override { return now_; }

private:
    std::uint64_t n_ = 0;
    double now_ = 0.0;
};

TEST(Replay, ARaceOnUnevenFrameTimesReplaysToTheSameResult) {
    test::TempDir dir;
    GameSetup setup;
    setup.profileDir = (dir / "profile").string();
    setup.recordPath = (dir / "uneven.dlreplay").string();
    std::string error;
    auto engine = createGame(setup, error);
    ASSERT_TRUE(engine) << error;
    // The clock is replaced before the race loads, so that the recording holds uneven frames from
    // its beginning.
    engine->setClock(std::make_unique<UnevenClock>());
    prepareRace(*engine, 2, 1);
    // loadSceneNow returns an error text; the empty string means that the scene was loaded.
    ASSERT_EQ(engine->scenes().loadSceneNow("desert"), "");
    Autopilot pilot;
    // The pilot is captured by reference and acts before each frame, so it has to stay alive for
    // as long as frames are run.
    engine->beforeFrame = [&pilot](Engine& e) { pilot.frame(e); };
    RaceWatch watch(*engine);
    // Stops at the first result, or after 7200 frames if the race does not end, so that a stuck
    // race cannot hang the test.
    for (int i = 0; i < 60 * 120 && watch.result().empty(); ++i) {
        engine->frame();
        watch.observe();
    }
    auto* recorder = dynamic_cast<RaceRecorder*>(engine->services().recordings.get());
    ASSERT_NE(recorder, nullptr);
    // Closes the recording before its outcome is read and its file opened below. The same word is
    // passed to raceOutcome, so both sides are worked out with the same fallback.
    recorder->finish("Timeout");
    const RaceOutcome live = raceOutcome(*engine, "Timeout");
    EXPECT_EQ(recorder->last().outcome(), live);
    EXPECT_EQ(recorder->lastError(), "");

    GameSetup replaySetup;
    replaySetup.profileDir = (dir / "replay").string();
    ReplaySession s;
    // The replay gets a profile folder of its own, apart from the one the live race has written
    // to.
    ASSERT_TRUE(openReplay(setup.recordPath, replaySetup, s, error)) << error;
    // The frames really were uneven, and the replay steps them as recorded.
    InputTapeReader reader(s.recording.frames.data(), s.recording.frames.size(), s.recording.frameCount());
    TapeFrame f;
    int offBeat = 0;
    while (reader.next(f)) offBeat += f.dt != 1.0 / 60.0;
    // Four of the eight clock steps differ from 1/60, so about half of the frames should count.
    // Asking for more than a quarter leaves room and still fails if the recorder had stored even
    // steps.
    EXPECT_GT(offBeat, int(s.recording.frameCount()) / 4);
    while (!s.ended) s.engine->frame();
    EXPECT_TRUE(s.matched()) << s.verdict();
    // Compared with the outcome taken from the live engine, not just with the one stored in the
    // file, so an error in storing it cannot hide.
    EXPECT_EQ(s.replayed, live);
}

// A short recorded race to spoil.
std::string shortRecording(const test::TempDir& dir) {
    // Eight seconds are enough here, since the tests that use this file spoil it and do not need a
    // finished race. The run is checked with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    RunOptions o;
    o.level = 1;
    o.maxSeconds = 8.0;
    o.autopilot = true;
    o.profileDir = (dir / "profile").string();
    o.record = (dir / "short.dlreplay").string();
    EXPECT_EQ(runHeadless(o), 0);
    return o.record;
}

TEST(Replay, AReplayThisGameWouldPlayDifferentlyIsRefusedWithItsReason) {
    test::TempDir dir;
    const std::string file = shortRecording(dir);
    RaceRecording good;
    std::string error;
    ASSERT_TRUE(RaceRecording::readFile(file, good, error)) << error;
    // The value is json rather than text, so a case can also put the wrong type into a field, such
    // as the number 7 for the version.
    struct Case {
        const char* label;
        const char* field;
        json value;
        const char* reason;
    };
    const Case cases[] = {
        {"another version", "version", "dustline 0.0.9 (commit 0123456789ab)", "recorded by dustline 0.0.9"},
        {"changed content", "content", "00000000deadbeef", "content"},
        {"a level the game does not have", "level", 40, "level 40"},
        {"a version that is not text", "version", 7, "\"version\" is not a text"},
        {"a seed below zero", "seed", -3, "\"seed\" is not a whole number from 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts from the good recording again, so that just one field is wrong in each case.
        RaceRecording r = good;
        r.game[c.field] = c.value;
        const std::string path = (dir / "spoiled.dlreplay").string();
        // The changed copy goes through the normal writer and is a well-formed file. The refusal
        // then comes from the field itself and not from the damage check.
        ASSERT_TRUE(r.writeFile(path, error)) << error;
        ReplaySession s;
        EXPECT_FALSE(openReplay(path, GameSetup{}, s, error));
        // The reason is searched for inside the message, so the wording around it may change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The same file is refused through the runner too, which reports it with exit code 2 where
        // a good run gives 0.
        EXPECT_EQ(runHeadless(replayOf(dir, path, "spoiled")), 2);
    }
}

TEST(Replay, TheContentFingerprintFollowsTheFilesNotTheirPlaceOrTheCacheOfAnEarlierLook) {
    // The sum is kept in the disk cache under the folder and its files' names,
    // sizes and times: the same files elsewhere sum the same, an edit differs.
    test::TempDir dir;
    // The texture file holds the folder's own name, so it differs between a and b. Their sums can
    // be equal only if textures are left out.
    auto fill = [&](const std::string& root, const std::string& ramp) {
        dir.write(root + "/scenes/desert.json", R"({"objects": []})");
        dir.write(root + "/prefabs/ramp.json", ramp);
        dir.write(root + "/textures/ground.json", root); // looks, not rules: left out
    };
    fill("a", R"({"name": "ramp", "scale": [1, 1, 1]})");
    fill("b", R"({"name": "ramp", "scale": [1, 1, 1]})");
    fill("c", R"({"name": "ramp", "scale": [2, 1, 1]})");
    const std::string a = contentFingerprint((dir / "a").string());
    // The fingerprint is a text of 16 characters, the same length as the made-up content value in
    // the refusal test above.
    EXPECT_EQ(a.size(), 16u);
    EXPECT_EQ(contentFingerprint((dir / "b").string()), a) << "the same files elsewhere";
    // Changing 1 to 2 leaves the file's length as it was, so a sum built on names and sizes alone
    // would miss the edit.
    EXPECT_NE(contentFingerprint((dir / "c").string()), a) << "one edit of the same size";
    // A fresh look at an edited folder, as the next start makes.
    dir.write("a/prefabs/ramp.json", R"({"name": "ramp", "scale": [3, 1, 1]})");
    // The new text is as long as the old, so the time is what tells the two apart in the cache.
    // Moving it on by five seconds makes it differ even where file times are coarse.
    fs::last_write_time(dir / "a/prefabs/ramp.json", fs::last_write_time(dir / "a/prefabs/ramp.json") + std::chrono::seconds(5));
    // After the rename the folder has a path that has not been summed before, so the result for a
    // cannot be found under it.
    fs::rename(dir / "a", dir / "d");
    EXPECT_NE(contentFingerprint((dir / "d").string()), a);
}

TEST(Replay, ATruncatedOrCorruptedRecordingIsRefused) {
    test::TempDir dir;
    const std::string file = shortRecording(dir);
    std::vector<std::uint8_t> bytes;
    {
        // Binary mode keeps the bytes exactly as written; a translated line ending would damage
        // the copies in a way that was not intended.
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Makes sure there is enough to cut and to change: the cases below work at the middle of the
    // file.
    ASSERT_GT(bytes.size(), 100u);
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    auto flipped = bytes;
    // The exclusive or with 0x10 changes a single bit of the middle byte and leaves the length
    // alone, so this is told apart from a file that was cut.
    flipped[bytes.size() / 2] ^= 0x10;
    const Case cases[] = {
        {"cut in half", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2)), "cut short"},
        {"a bit flipped", flipped, "damaged"},
        {"empty", {}, "not a dustline replay"},
    };
    // The same path is used for each case, so the file has to be emptied on opening or the rest of
    // a longer one would remain behind a shorter one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path path = dir / "broken.dlreplay";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        // The stream above was a temporary, closed at the end of its statement, so the bytes are
        // on file before the replay is opened.
        ReplaySession s;
        std::string error;
        EXPECT_FALSE(openReplay(path.string(), GameSetup{}, s, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(runHeadless(replayOf(dir, path.string(), "broken")), 2);
    }
}

// An autopilot race on a copy of `profile`, with the ghost on or off.
struct GhostRun {
    json report;
    bool ghostSeen = false;
    bool ghostMoved = false;
};

// Runs one race on the given profile and returns its report, together with what was seen of the
// ghost. The ghost setting is the one input in which the two callers' runs differ.
GhostRun raceWithGhost(const fs::path& profile, bool ghost) {
    GhostRun run;
    GameSetup setup;
    setup.profileDir = profile.string();
    std::string error;
    auto engine = createGame(setup, error);
    EXPECT_TRUE(engine) << error;
    // EXPECT does not stop the function, so it has to leave by itself before the missing engine is
    // used.
    if (!engine) return run;
    // The setting is stored before the race is prepared and loaded, so it is in place when the
    // scene starts.
    setFlag(engine->prefs(), key::ghostRider, ghost);
    prepareRace(*engine, 1, 1);
    EXPECT_EQ(engine->scenes().loadSceneNow("desert"), "");
    Autopilot pilot;
    engine->beforeFrame = [&pilot](Engine& e) { pilot.frame(e); };
    RaceWatch watch(*engine);
    // The limits start the wrong way round, so with no position taken yet the test for movement
    // below is false.
    float lowZ = 1e9f, highZ = -1e9f;
    for (int i = 0; i < 60 * 120 && watch.result().empty(); ++i) {
        engine->frame();
        watch.observe();
        if (auto* g = engine->findObjectOfType<ghostRider>()) {
            // From its first update on it is on the road, where the best run rode.
            const float z = g->gameObject()->transform().position().z;
            // The first sighting is skipped, because the ghost may not have been placed on the
            // road yet; from the second on its z is taken in.
            if (run.ghostSeen) {
                lowZ = std::min(lowZ, z);
                highZ = std::max(highZ, z);
            }
            run.ghostSeen = true;
            // The ghost must have been near the start and have covered more than 300. A range from
            // -880 to -500 counts, one from -880 to -600 spans just 280 and does not.
            run.ghostMoved = lowZ < -850.0f && highZ > lowZ + 300.0f;
            // Nothing in the race can meet it: no collider or trigger anywhere on it.
            for (GameObject* o : {g->gameObject(), g->gameObject()->children().front()})
                for (const auto& c : o->components()) EXPECT_EQ(dynamic_cast<Collider*>(c.get()), nullptr);
        }
    }
    run.report = watch.report();
    // These three come from the race's result and the engine's clock and are stored under the
    // names that the comparison looks up.
    run.report["result"] = watch.result();
    run.report["gameSeconds"] = engine->time().time;
    run.report["frames"] = engine->time().frameCount;
    return run;
}

TEST(Replay, TheGhostOfTheBestRunRidesAlongAndChangesNothing) {
    test::TempDir dir;
    // A first finished run leaves the level's best.
    RunOptions first = autopilotRace(dir, 1, 1, "first");
    ASSERT_EQ(runHeadless(first), 0);
    const fs::path best = fs::path(*first.profileDir) / "replays" / "best-level-1.dlreplay";
    // Without this file there is no best run to follow, and the run with the ghost turned on would
    // prove nothing.
    ASSERT_TRUE(fs::exists(best));
    // Both runs start from copies of one profile, so wallet, settings and best run are equal and
    // neither can change what the other reads.
    for (const char* copy : {"off", "on"})
        fs::copy(*first.profileDir, dir / copy, fs::copy_options::recursive);

    const GhostRun off = raceWithGhost(dir / "off", false);
    const GhostRun on = raceWithGhost(dir / "on", true);
    // Shows that the setting really keeps the ghost away, so the comparison below is between a
    // race with it and a race without it.
    EXPECT_FALSE(off.ghostSeen);
    EXPECT_TRUE(on.ghostSeen);
    EXPECT_TRUE(on.ghostMoved) << "the ghost rides the recorded track";
    for (const char* f : {"result", "gameSeconds", "frames", "distance", "score", "cash", "coins", "knockouts",
                          "hitsTaken", "revivals", "carsDestroyed"})
        EXPECT_EQ(off.report[f], on.report[f]) << f;
}

TEST(Replay, TheGhostRidesOnAfterARevivalLoadsTheRaceAgain) {
    test::TempDir dir;
    RunOptions first = autopilotRace(dir, 1, 1, "first");
    ASSERT_EQ(runHeadless(first), 0);
    GameSetup setup;
    setup.profileDir = *first.profileDir;
    std::string error;
    auto engine = createGame(setup, error);
    ASSERT_TRUE(engine) << error;
    setFlag(engine->prefs(), key::ghostRider, true);
    prepareRace(*engine, 1, 1);
    ASSERT_EQ(engine->scenes().loadSceneNow("desert"), "");
    // Waits up to 600 frames for the ghost to appear and goes on as soon as it does.
    for (int i = 0; i < 600 && !engine->findObjectOfType<ghostRider>(); ++i) engine->frame();
    ASSERT_NE(engine->findObjectOfType<ghostRider>(), nullptr);

    // A revival with no helmets left loads the race again and carries it on.
    engine->shared().get<EndlessmodeGraphicsShared>().reviveCounter = 1;
    auto* revive = engine->findObjectOfType<revivePlayer>();
    ASSERT_NE(revive, nullptr);
    // Called directly on the component, so the test does not depend on the rider crashing first.
    revive->revival();
    // The ghost must be seen to vanish before its presence counts as a return. Present, absent,
    // present sets gone and then back; a ghost that simply stayed sets neither.
    bool gone = false, back = false;
    for (int i = 0; i < 600 && !back; ++i) {
        engine->frame();
        const bool present = engine->findObjectOfType<ghostRider>() != nullptr;
        if (!present) gone = true;
        else if (gone) back = true;
    }
    EXPECT_TRUE(gone) << "the revival loaded the race again";
    EXPECT_TRUE(back) << "and the ghost came back with it";
}

TEST(Replay, TheStoreKeepsTheLastTenRacesAndClearsHalfWrittenFiles) {
    test::TempDir dir;
    GameSetup setup;
    setup.profileDir = (dir / "profile").string();
    std::string error;
    auto engine = createGame(setup, error);
    ASSERT_TRUE(engine) << error;
    auto* recorder = dynamic_cast<RaceRecorder*>(engine->services().recordings.get());
    ASSERT_NE(recorder, nullptr);
    // No race has been recorded yet, so the folder is made here to hold the leftover file.
    fs::create_directories(recorder->replayDir());
    // Named like a race whose writing was broken off. It does not belong to this run, so it can
    // disappear only if the store clears up leftovers.
    const fs::path stale = recorder->replayDir() / "race-20000101-000000-01.dlreplay.tmp-4242";
    std::ofstream(stale) << "half a file";
    prepareRace(*engine, 1, 1);
    // Each load of the race ends the last recording ("Left") and starts the next.
    for (int race = 0; race < 12; ++race) {
        ASSERT_EQ(engine->scenes().loadSceneNow("desert"), "");
        test::frames(*engine, 3);
    }
    // The twelfth race has no later load to end it, so it is finished by hand. Twelve recordings
    // have then been made, more than the store keeps.
    recorder->finish("Timeout");
    int races = 0;
    for (const auto& e : fs::directory_iterator(recorder->replayDir())) {
        const std::string name = e.path().filename().string();
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
        // Adds one for a name that begins with "race-", so a best run lying in the same folder is
        // not counted.
        races += name.rfind("race-", 0) == 0;
    }
    EXPECT_EQ(races, RaceRecorder::kKeptRaces);
    EXPECT_EQ(recorder->last().outcome().result, "Timeout");
    // Three frames and not 36: every load starts a recording of its own, and last() is the one
    // just finished.
    EXPECT_EQ(recorder->last().frameCount(), 3u);
}

TEST(Replay, SaveReplayCopiesTheRaceSoFarWithTheLogAndItReplays) {
    test::TempDir dir;
    GameSetup setup;
    setup.profileDir = (dir / "profile").string();
    std::string error;
    auto engine = createGame(setup, error);
    ASSERT_TRUE(engine) << error;
    // Gives the save a log to copy; its presence in the saved folder is checked below.
    std::ofstream(dir / "profile" / "dustline.log") << "==== dustline test ====\n";
    prepareRace(*engine, 3, 2);
    ASSERT_EQ(engine->scenes().loadSceneNow("desert"), "");
    Autopilot pilot;
    engine->beforeFrame = [&pilot](Engine& e) { pilot.frame(e); };
    // 720 frames, which is 12 seconds at 60 frames a second, so the race is well under way but not
    // closed when it is saved.
    test::frames(*engine, 60 * 12);
    auto* share = engine->findObjectOfType<replayShare>(true);
    ASSERT_NE(share, nullptr);
    share->saveReplayFtn();
    const std::string prefix = "Replay saved to ";
    // The folder is known to the test just from this message, so the prefix has to match before
    // the rest can be read as a path.
    ASSERT_EQ(share->message.rfind(prefix, 0), 0u) << share->message;
    const fs::path folder = share->message.substr(prefix.size());
    EXPECT_TRUE(fs::exists(folder / "dustline.log"));
    // The player has to be shown the same text that the component holds.
    EXPECT_EQ(share->pauseNote->getComponent<Text>()->text, share->message);

    ReplaySession s;
    ASSERT_TRUE(openReplay((folder / "race.dlreplay").string(), GameSetup{}, s, error)) << error;
    // The race was still running when it was copied, so the recording carries this result in place
    // of a real ending.
    EXPECT_EQ(s.recorded.result, "Unfinished");
    while (!s.ended) s.engine->frame();
    EXPECT_TRUE(s.matched()) << s.verdict();
    // Guards against a match between two races in which nothing happened.
    EXPECT_GT(s.replayed.distance, 100.0);
}

TEST(Replay, ASimScriptRunRecordsItsRaceForAReplay) {
    test::TempDir dir;
    // Calls and writes are not input: the recording keeps them as events for the replay.
    dir.write("calls.json", R"({"steps": [{"at": 6.5, "hold": "LeftButton", "for": 1.0},
        {"at": 7.5, "set": "time.timeScale", "value": 0.5},
        {"at": 8.0, "call": "graphics:endlessmodeGraphics.gameOverFtn"},
        {"at": 8.5, "call": "graphics:replayShare.saveReplayFtn"},
        {"at": 9.0, "dump": "end"}]})");
    // A revival without helmets loads the race again: still the same race and the same recording.
    dir.write("revival.json", R"({"steps": [{"at": 7.0, "set": "shared.endlessmodeGraphics.reviveCounter", "value": 1},
        {"at": 7.0, "call": "@revivePlayer:revivePlayer.revival"},
        {"at": 10.0, "dump": "end"}]})");
    struct Case {
        const char* label;
        std::string script;
        int level;
    };
    // The levels differ from case to case, and the loop uses them to tell which extra checks
    // apply.
    const Case cases[] = {
        // The script restarts the race: the file holds the race after the restart.
        {"pause and restart", std::string(DUSTLINE_SOURCE_DIR) + "/tests/scenarios/race_pause_and_restart.json", 4},
        {"calls and writes", (dir / "calls.json").string(), 1},
        {"revival that loads the race again", (dir / "revival.json").string(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RunOptions o;
        o.level = c.level;
        o.script = c.script;
        o.profileDir = (dir / "profile").string();
        o.record = (dir / "script.dlreplay").string();
        o.maxSeconds = 30.0;
        // The script itself must succeed first; a recording of a failed run would say nothing
        // about replaying.
        ASSERT_EQ(runHeadless(o), 0);
        ReplaySession s;
        std::string error;
        ASSERT_TRUE(openReplay(o.record, GameSetup{}, s, error)) << error;
        // SAVE REPLAY pressed by the script mid-frame: that copy plays too.
        if (c.level == 1) {
            // The profile is shared by the three cases, but the script for level 1 is the one that
            // calls the save, so its copy is looked for here.
            const fs::path reports = dir / "profile" / "reports";
            ASSERT_TRUE(fs::exists(reports));
            for (const auto& folder : fs::directory_iterator(reports)) {
                ReplaySession saved;
                // A copy taken in the middle of a frame must still open and match by itself,
                // separately from the full recording checked at the end.
                ASSERT_TRUE(openReplay((folder.path() / "race.dlreplay").string(), GameSetup{}, saved, error)) << error;
                while (!saved.ended) saved.engine->frame();
                EXPECT_TRUE(saved.matched()) << saved.verdict();
            }
        }
        if (c.level == 2) {
            // The script runs to 10 seconds, about 600 frames at 60 a second. A recording started
            // afresh by the reload at 7 seconds would hold only some 180.
            EXPECT_GE(s.recording.frameCount(), 600u) << "the recording spans the reload";
        }
        while (!s.ended) s.engine->frame();
        EXPECT_TRUE(s.matched()) << s.verdict();
    }
}

TEST(Replay, ARecordingThatCannotBeWrittenFailsTheRun) {
    test::TempDir dir;
    RunOptions o;
    o.level = 1;
    o.maxSeconds = 1.0;
    o.profileDir = (dir / "profile").string();
    // The parent folder does not exist and is not created, so the recording cannot be written
    // there.
    o.record = (dir / "no-such-folder" / "race.dlreplay").string();
    // The race itself runs normally; the exit code is 2 because the recording that was asked for
    // is not there.
    EXPECT_EQ(runHeadless(o), 2);
    EXPECT_FALSE(fs::exists(o.record));
    // The store in the profile folder still has it.
    EXPECT_TRUE(fs::exists(dir / "profile" / "replays"));
}

} // namespace
} // namespace dl
