#include "fuzz/FuzzTargets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "app/GameFactory.h"
#include "app/SimScript.h"
#include "engine/runtime/Address.h"
#include "engine/animation/AnimationClip.h"
#include "engine/runtime/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/audio/SoundSynth.h"
#include "engine/render/MeshLibrary.h"
#include "platform/sqlite/SqlitePreferences.h"
#include "engine/core/MemoryPreferences.h"
#include "engine/core/SharedState.h"
#include "replay/RaceRecording.h"

namespace dl::fuzz {

namespace fs = std::filesystem;

namespace {

std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A scratch folder for files a target must write, on a RAM disk where there
// is one (the profile target syncs every write).
const fs::path& scratch() {
    static const fs::path dir = [] {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("dustline-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// One quiet game for the whole run: building engines is dear, and a
// reader must cope with whatever state the last input left.
Engine& game() {
    static std::unique_ptr<Engine> engine = [] {
        log().set_level(spdlog::level::off);
        GameSetup setup;
        setup.memoryProfile = true;
        setup.assetsDir = assetsDir();
        std::string error;
        return createGame(setup, error);
    }();
    return *engine;
}

// Prefabs: the game's own next to the one under test, so instances of real
// prefabs inside it resolve.
const fs::path& prefabAssets() {
    static const fs::path dir = [] {
        fs::path d = scratch() / "assets";
        fs::create_directories(d / "prefabs");
        for (const char* sub : {"scenes", "models", "clips", "sounds", "textures"}) {
            std::error_code ec;
            fs::create_directory_symlink(fs::path(assetsDir()) / sub, d / sub, ec);
        }
        for (const auto& e : fs::directory_iterator(fs::path(assetsDir()) / "prefabs")) {
            std::error_code ec;
            fs::create_symlink(e.path(), d / "prefabs" / e.path().filename(), ec);
        }
        return d;
    }();
    return dir;
}

// Builds the scene, wakes it for one frame, then clears it away.
void runScene(const std::uint8_t* data, std::size_t size) {
    std::string why;
    auto doc = parseJsonText(text(data, size), why);
    if (doc.is_discarded()) return;
    Engine& e = game();
    SceneLoader loader(e, assetsDir());
    auto result = loader.buildScene(doc, "fuzz.json");
    if (!result.error.empty() || result.objects.size() > 2000) return;
    std::vector<GameObject*> roots;
    e.commit(result.objects, roots);
    e.frame();
    e.destroyAllExceptKept();
}

void runPrefab(const std::uint8_t* data, std::size_t size) {
    static Engine* e = [] {
        static std::unique_ptr<Engine> engine;
        GameSetup setup;
        setup.memoryProfile = true;
        setup.assetsDir = prefabAssets().string();
        std::string error;
        log().set_level(spdlog::level::off);
        engine = createGame(setup, error);
        return engine.get();
    }();
    {
        std::ofstream out(prefabAssets() / "prefabs" / "fuzzed.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    if (GameObject* o = e->scenes().instantiatePrefab("fuzzed", nullptr)) {
        (void)o;
        e->frame();
    }
    e->destroyAllExceptKept();
}

// The script's parser, then every address in it read, written and called
// against a live game holding the race scene.
void runScript(const std::uint8_t* data, std::size_t size) {
    static Engine& e = [] () -> Engine& {
        Engine& g = game();
        g.scenes().loadSceneNow("desert");
        return g;
    }();
    std::string why;
    auto doc = parseJsonText(text(data, size), why);
    if (doc.is_discarded()) return;
    SimScript script;
    std::string error;
    if (SimScript::parse(doc, script, error)) {
        // Steps due in the first frames run for real.
        for (int i = 0; i < 3 && !script.finished(); ++i) {
            script.runFrame(e);
            e.frame();
        }
        (void)SimScript::dumpState(e, {});
    }
    // Scenes a script may have loaded replace the race; bring it back now and then.
    static int runs = 0;
    if (++runs % 500 == 0 || e.scenes().activeSceneName() != "desert") e.scenes().loadSceneNow("desert");
    e.time().timeScale = 1.0f;
    e.time().fixedDeltaTime = 0.02f;
}

void runAddress(const std::uint8_t* data, std::size_t size) {
    static Engine& e = [] () -> Engine& {
        Engine& g = game();
        g.scenes().loadSceneNow("desert");
        return g;
    }();
    // "address\nvalue": the address parsed, read, then written with the value.
    std::string_view in = text(data, size);
    auto nl = in.find('\n');
    std::string addr(in.substr(0, nl));
    Address a;
    std::string error;
    if (!Address::parse(addr, a, error)) return;
    (void)readAddress(e, a, error);
    if (nl == std::string_view::npos) return;
    std::string why;
    auto value = parseJsonText(in.substr(nl + 1), why);
    if (value.is_discarded()) return;
    (void)writeAddress(e, a, value);
    (void)callAddress(e, a, value.is_null() ? nullptr : &value);
    (void)jsonMatches(readAddress(e, a, error), value);
    if (e.scenes().activeSceneName() != "desert") e.scenes().loadSceneNow("desert");
    e.frame();
    e.time().timeScale = 1.0f;
    e.time().fixedDeltaTime = 0.02f;
}

void runModel(const std::uint8_t* data, std::size_t size) {
    MeshLibrary lib;
    std::string error;
    lib.parseModel(text(data, size), "fuzz.json", &error);
}

void runClip(const std::uint8_t* data, std::size_t size) {
    try {
        AnimationClip clip = AnimationClip::fromText(text(data, size), "fuzz", "fuzz.json");
        (void)clip;
    } catch (const ClipError&) {
    }
}

void runSound(const std::uint8_t* data, std::size_t size) {
    try {
        AudioClip clip = SoundSynth::fromText(text(data, size), "fuzz", "fuzz.json");
        (void)clip;
    } catch (const SynthError&) {
    }
}

// Random bytes or a mutated database as the profile file: the store must
// open it, move it aside or refuse, and never crash.
void runProfile(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = scratch() / "profile";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    {
        std::ofstream out(SqlitePreferences::databasePath(dir), std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    static bool quiet = (log().set_level(spdlog::level::off), true);
    (void)quiet;
    auto opened = SqlitePreferences::open(dir, {.lockWait = std::chrono::milliseconds(0)});
    if (!opened.store) return;
    for (const auto& entry : opened.store->entries()) {
        if (entry.kind == Preferences::Kind::String) (void)dumpJson(entry.s);
        (void)opened.store->getInt(entry.key);
    }
    opened.store->setInt("cash", opened.store->getInt("cash") + 1);
    opened.store->flush();
}

// A replay file: refused with a reason or read whole; what the game reads
// from an accepted one (profile, shared state) goes in without a crash.
void runReplay(const std::uint8_t* data, std::size_t size) {
    RaceRecording r;
    std::string error;
    if (!RaceRecording::decode(std::vector<std::uint8_t>(data, data + size), r, error)) return;
    (void)checkRecording(r, "fuzz", "fuzz", error);
    (void)r.outcome();
    MemoryPreferences prefs;
    (void)restoreProfile(r.game["profile"], prefs, error);
    SharedState shared;
    (void)restoreShared(r.game["shared"], shared, error);
}

} // namespace

std::string assetsDir() {
    if (const char* env = std::getenv("DUSTLINE_ASSETS"); env && *env) return env;
    return std::string(DUSTLINE_SOURCE_DIR) + "/assets";
}

const std::vector<Target>& targets() {
    static const std::vector<Target> all = {
        {"scene", runScene}, {"prefab", runPrefab}, {"script", runScript}, {"address", runAddress},
        {"model", runModel}, {"clip", runClip},     {"sound", runSound},   {"profile", runProfile},
        {"replay", runReplay},
    };
    return all;
}

const Target* findTarget(const std::string& name) {
    for (const auto& t : targets())
        if (name == t.name) return &t;
    return nullptr;
}

} // namespace dl::fuzz
