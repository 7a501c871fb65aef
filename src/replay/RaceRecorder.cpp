#include "replay/RaceRecorder.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/SharedState.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "replay/ghostRider.h"

namespace dl {

namespace fs = std::filesystem;

namespace {

constexpr double kGhostStep = 0.1; // seconds of race time between two ghost samples

std::string stamp(const char* format) {
    std::time_t now = std::time(nullptr);
    char text[64];
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(text, sizeof text, format, &local);
    return text;
}

float rounded(float v, float scale) {
    return std::round(v * scale) / scale;
}

} // namespace

RaceRecorder::RaceRecorder(Engine& engine, Options options) : engine_(engine), options_(std::move(options)) {
    ghost_.reserve(8 * 20 * 60 * 10); // twenty minutes of race
}

RaceRecorder::~RaceRecorder() = default;

void RaceRecorder::attach() {
    if (attached_) return;
    attached_ = true;
    engine_.scenes().onLoaded.push_back([this](const std::string& name, const nlohmann::json&) { sceneLoaded(name); });
    auto previous = engine_.afterFrame;
    engine_.afterFrame = [this, previous](Engine& e) {
        if (previous) previous(e);
        afterFrame();
    };
}

fs::path RaceRecorder::bestPath(int level) const {
    return replayDir() / ("best-level-" + std::to_string(level) + ".dlreplay");
}

void RaceRecorder::sceneLoaded(const std::string& name) {
    // A revival without helmets loads the race again and carries the race on
    // (the revival count survives; every way out of the race clears it): one race, one recording.
    if (input_.recording() && name == kRaceScene && engine_.shared().get<EndlessmodeGraphicsShared>().reviveCounter > 0) {
        ghostPending_ = true; // the load took the ghost with the rest of the scene
        return;
    }
    // Leaving the race (menu, restart) ends its recording as it stood.
    if (input_.recording()) finish("Left");
    if (name == kRaceScene) begin();
}

void RaceRecorder::begin() {
    Preferences& prefs = engine_.prefs();
    startGame_ = Json{{"version", options_.version},
                      {"content", contentFingerprint(engine_.config().assetsDir)},
                      {"level", prefs.getInt(key::levels)},
                      {"bike", engine_.shared().get<BikeSelectionShared>().bikeCount},
                      {"seed", engine_.config().seed},
                      {"recordedAt", stamp("%Y-%m-%d %H:%M:%S")},
                      {"profile", snapshotProfile(prefs)},
                      {"shared", engine_.shared().dump()}};
    ghost_.clear();
    raceStart_ = -1.0;
    input_.start(engine_);
}

void RaceRecorder::afterFrame() {
    if (!input_.recording()) return;
    const double t = engine_.time().time;
    if (raceStart_ < 0.0) {
        raceStart_ = t - engine_.time().deltaTime;
        nextSample_ = 0.0;
        spawnGhost();
    } else if (ghostPending_) {
        spawnGhost();
    }
    ghostPending_ = false;
    // Samples are taken on race time, so the ghost keeps the pauses and slow motion of the race it rode.
    // A ghost of more than twenty minutes helps nobody: sampling stops at the reserve, so it never allocates.
    if (t - raceStart_ + 1e-9 >= nextSample_ && ghost_.size() + 8 <= ghost_.capacity()) {
        if (GameObject* tagged = engine_.findWithTag("Player")) {
            const Transform& tr = tagged->root()->transform();
            const Vec3 p = tr.position();
            const Quat q = tr.rotation();
            const float at = float(t - raceStart_);
            for (float v : {rounded(at, 1000.0f), rounded(p.x, 1000.0f), rounded(p.y, 1000.0f), rounded(p.z, 1000.0f),
                            rounded(q.x, 10000.0f), rounded(q.y, 10000.0f), rounded(q.z, 10000.0f),
                            rounded(q.w, 10000.0f)})
                ghost_.push_back(v);
        }
        nextSample_ += kGhostStep;
        if (nextSample_ < t - raceStart_) nextSample_ = t - raceStart_ + kGhostStep;
    }
    const std::string& mode = engine_.shared().get<EndlessmodeGraphicsShared>().gameMode;
    if (mode == game_mode::LevelComplete || mode == game_mode::GameOver) finish(mode);
}

void RaceRecorder::spawnGhost() {
    if (!isTrue(engine_.prefs(), key::ghostRider) || !options_.keepInStore) return;
    const int level = startGame_.value("level", 0);
    std::error_code ec;
    const fs::path path = bestPath(level);
    if (!fs::exists(path, ec)) return;
    RaceRecording best;
    std::string why;
    if (!RaceRecording::readFile(path, best, why) ||
        !checkRecording(best, options_.version, startGame_.value("content", ""), why)) {
        log().info("replay: no ghost for level {}: {}", level, why);
        return;
    }
    std::vector<float> track;
    try {
        track = best.game.at("ghost").at("samples").get<std::vector<float>>();
    } catch (const Json::exception&) {
        return;
    }
    GameObject* ghost = engine_.createObject("ghostRider");
    GameObject* model = engine_.createObject("model", ghost);
    auto* mesh = model->addComponent<MeshRenderer>();
    mesh->setMesh(best.bike() == 2 ? "cruiserBikeComplete" : "heavyBikeComplete");
    // One pale see-through colour: it reads as a ghost, never as a rider to fight.
    mesh->color = Color(0.6f, 0.88f, 1.0f, 0.42f);
    model->transform().setLocalPosition(Vec3(0.0f, 0.05f, 0.0f));
    ghost->addComponent<ghostRider>()->setTrack(std::move(track), raceStart_);
}

RaceRecording RaceRecorder::build(const RaceOutcome& outcome) const {
    RaceRecording r;
    r.game = startGame_;
    r.game["outcome"] = outcome.toJson();
    r.game["ghost"] = Json{{"step", kGhostStep}, {"samples", ghost_}};
    r.engine = input_.startState();
    r.frames = input_.frameBytes();
    return r;
}

void RaceRecorder::finish(const std::string& result) {
    if (!input_.recording()) return;
    input_.stop();
    last_ = build(raceOutcome(engine_, result));
    store(last_);
}

void RaceRecorder::store(const RaceRecording& r) {
    lastError_.clear();
    lastPath_.clear();
    std::string err;
    if (!options_.recordPath.empty()) {
        if (r.writeFile(options_.recordPath, err)) {
            lastPath_ = options_.recordPath;
            log().info("replay: recorded {} frames to {}", r.frameCount(), options_.recordPath);
        } else {
            lastError_ = err;
            ++recordFailures_;
            log().error("replay: {}", err);
        }
    }
    if (!options_.keepInStore) return;
    std::error_code ec;
    const fs::path dir = replayDir();
    fs::create_directories(dir, ec);
    // Files of a game killed while writing are never trusted: clear them away.
    std::vector<fs::path> races;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (isAtomicTempName(name)) {
            std::error_code rm;
            fs::remove(it->path(), rm);
        } else if (name.rfind("race-", 0) == 0 && it->path().extension() == ".dlreplay") {
            races.push_back(it->path());
        }
    }
    // Names sort by time; a second race within the same second gets the next number.
    const std::string base = "race-" + stamp("%Y%m%d-%H%M%S");
    fs::path path = dir / (base + "-01.dlreplay");
    for (int n = 2; fs::exists(path, ec) && n < 100; ++n) {
        char suffix[16]; // "-99" at most; room for any int keeps the compiler's check quiet
        std::snprintf(suffix, sizeof suffix, "-%02d", n);
        path = dir / (base + suffix + ".dlreplay");
    }
    if (!r.writeFile(path, err)) {
        lastError_ = err;
        log().error("replay: {}", err);
        return;
    }
    if (lastPath_.empty()) lastPath_ = path;
    races.push_back(path);
    std::sort(races.begin(), races.end());
    for (std::size_t i = 0; i + kKeptRaces < races.size(); ++i) fs::remove(races[i], ec);

    // The best finished run of the level: the highest score, the earlier on a tie.
    const RaceOutcome o = r.outcome();
    if (o.result != game_mode::LevelComplete) return;
    RaceRecording best;
    std::string bestErr;
    const fs::path bp = bestPath(r.level());
    if (fs::exists(bp, ec) && RaceRecording::readFile(bp, best, bestErr) && best.outcome().score >= o.score &&
        best.game.value("version", "") == r.game.value("version", ""))
        return;
    if (!r.writeFile(bp, err)) log().error("replay: {}", err);
}

bool RaceRecorder::saveForReport(std::string& message) {
    // In a race: what it has recorded so far, as it stands now.
    RaceRecording r = input_.recording() ? build(raceOutcome(engine_, "Unfinished")) : last_;
    if (r.game.empty()) {
        message = "No race has been recorded yet";
        return false;
    }
    std::error_code ec;
    const fs::path dir = options_.dataDir / "reports" / ("replay-" + stamp("%Y%m%d-%H%M%S"));
    fs::create_directories(dir, ec);
    if (ec) {
        message = "The replay could not be saved: " + ec.message();
        return false;
    }
    std::string err;
    if (!r.writeFile(dir / "race.dlreplay", err)) {
        message = "The replay could not be saved: " + err;
        log().error("replay: {}", err);
        return false;
    }
    log().info("replay: saved for a report in {}", dir.string());
    log().flush();
    const fs::path logFile = options_.dataDir / "dustline.log";
    if (fs::exists(logFile, ec)) fs::copy_file(logFile, dir / "dustline.log", fs::copy_options::overwrite_existing, ec);
    message = "Replay saved to " + dir.string();
    return true;
}

} // namespace dl
