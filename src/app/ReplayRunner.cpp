/*
 * Rebuilds a recorded race from its file and sets it up to be played again from the recorded
 * input. openReplay checks the recording, creates an engine with a memory profile, restores the
 * profile and shared state, and loads the race scene with the playback already begun. The caller
 * then runs the frames, and a hook after each one fills in the replayed outcome that verdict
 * compares with the recorded one.
 */
#include "app/ReplayRunner.h"

#include "app/App.h"
#include "app/RaceSetup.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/SharedState.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/InputRecorder.h"
#include "engine/scene/SceneManager.h"
#include "profile/GameSettings.h"
#include "profile/RaceSharedState.h"
#include "replay/RaceRecorder.h"

namespace dl {

// Also runs after a failed openReplay, when either pointer may still be null.
ReplaySession::~ReplaySession() {
    // The playback's clock lives in the engine: the engine goes first, once the playback has let go of it.
    if (playback) playback->stop();
    engine.reset();
    playback.reset();
}

std::string ReplaySession::verdict() const {
    if (!ended) return "the replay has not ended";
    if (matched()) return "the replay ended as the recorded race: " + replayed.describe();
    return "the replay ended differently from the recorded race (recorded " + recorded.describe() + "; replayed " +
           replayed.describe() + "): this game no longer plays that race the same way";
}

bool openReplay(const std::string& path, GameSetup setup, ReplaySession& s, std::string& error,
                const std::function<void(Engine&)>& beforeScene) {
    std::string why;
    if (!RaceRecording::readFile(path, s.recording, why)) {
        error = "cannot play the replay " + why;
        return false;
    }
    const std::string assets = setup.assetsDir.empty() ? defaultAssetsDir() : setup.assetsDir;
    // Checked before an engine is built, so a recording that does not fit costs no setup.
    if (!checkRecording(s.recording, versionText(), contentFingerprint(assets), why)) {
        error = "cannot play the replay " + path + ": " + why;
        return false;
    }
    s.recorded = s.recording.outcome();
    setup.memoryProfile = true;
    setup.record = false;
    // createGame prefers an already opened profile to a memory one, so it has to be dropped here,
    // or the restore below would write into the caller's profile.
    setup.prefs.reset();
    setup.seed = s.recording.game.value("seed", std::uint64_t(1));
    s.engine = createGame(setup, error);
    if (!s.engine) return false;
    Engine& e = *s.engine;
    const auto fail = [&](const std::string& reason) {
        error = "cannot play the replay " + path + ": " + reason;
        return false;
    };
    // An absent profile leaves why empty, which is how the two messages are told apart.
    if (!s.recording.game.contains("profile") || !restoreProfile(s.recording.game["profile"], e.prefs(), why))
        return fail(why.empty() ? "it has no profile" : why);
    // The controls and settings the race was played with.
    applyStoredSettings(e);
    if (beforeScene) beforeScene(e);
    if (!s.recording.game.contains("shared") || !restoreShared(s.recording.game["shared"], e.shared(), why))
        return fail(why.empty() ? "it has no shared state" : why);
    s.playback = std::make_unique<InputPlayback>();
    if (!s.playback->load(e, s.recording.engine, s.recording.frames, why)) return fail(why);

    // The outcome is read where the recorder read it: at the end of the last frame, before any scene change.
    const RaceOutcome recorded = s.recorded;
    // A recorded LevelComplete or GameOver has to come from the replayed race, so "none" is passed
    // as the alternative. For another ending, such as Timeout, the recorded word itself is passed.
    const bool raceResult = recorded.result == game_mode::LevelComplete || recorded.result == game_mode::GameOver;
    // The earlier hook is kept and runs first, since createGame uses it to advance the audio. The
    // new one refers to s, which must stay in place while frames run.
    auto previous = e.afterFrame;
    e.afterFrame = [&s, previous, raceResult, otherwise = raceResult ? std::string("none") : recorded.result](Engine& en) {
        if (previous) previous(en);
        if (!s.ended && s.playback->finished()) {
            s.replayed = raceOutcome(en, otherwise);
            s.ended = true;
        }
    };
    // Begins before the load, so the scene already starts under the playback.
    s.playback->begin(e);
    if (std::string err = e.scenes().loadSceneNow(RaceRecorder::kRaceScene); !err.empty()) return fail(err);
    // With no frames to play, the outcome is the state right after the load; waiting for the hook
    // would read it one frame late.
    if (s.playback->frames() == 0) {
        s.replayed = raceOutcome(e, raceResult ? std::string("none") : recorded.result);
        s.ended = true;
    }
    log().info("replay: {} (level {}, {} frames, recorded {})", path, s.recording.level(), s.playback->frames(),
               s.recorded.describe());
    return true;
}

} // namespace dl
