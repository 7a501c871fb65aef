#include "app/GameFactory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryPreferences.h"
#include "engine/services/LocalClock.h"
#include "engine/services/Services.h"
#include "platform/bullet/BulletWorld.h"
#include "platform/desktop/DataDirectory.h"
#include "platform/desktop/DesktopGameServices.h"
#include "platform/desktop/DesktopAdvertising.h"
#include "platform/desktop/DesktopLinks.h"
#include "platform/desktop/JsonLinesAnalytics.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/sqlite/SqlitePreferences.h"
#include "profile/GameSettings.h"

namespace dl {

std::string defaultAssetsDir() {
    if (const char* env = std::getenv("DUSTLINE_ASSETS"); env && *env) return env;
    // Installed layouts keep assets next to the executable; a build tree uses the sources.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "assets";
        if (std::filesystem::exists(beside / "scenes", ec)) return beside.string();
        // `make install`: PREFIX/bin/dustline with PREFIX/share/dustline/assets.
        auto installed = exe.parent_path().parent_path() / "share" / "dustline" / "assets";
        if (std::filesystem::exists(installed / "scenes", ec)) return installed.string();
    }
    return std::string(DUSTLINE_SOURCE_DIR) + "/assets";
}

std::shared_ptr<Preferences> openProfile(const GameSetup& setup, std::string& error, std::string* notice) {
    if (setup.memoryProfile) return std::make_shared<MemoryPreferences>();
    auto opened = SqlitePreferences::open(dataDirectory(setup.profileDir));
    const bool unwritable = opened.error && opened.error->code == ProfileOpenError::Code::Unwritable;
    // A window can still be played, with the player told at once that nothing
    // will be kept; a headless run refuses rather than report progress it lost.
    if (!opened.store || (unwritable && !setup.allowUnwritableProfile)) {
        error = opened.error ? opened.error->message : "the profile cannot be opened";
        return nullptr;
    }
    if (unwritable) {
        log().error("{}", opened.error->message);
        std::string why = opened.error->message;
        if (auto tail = why.rfind("; progress would not be saved"); tail != std::string::npos) why.resize(tail);
        if (notice) *notice = "Progress will not be saved: " + why;
    }
    return std::shared_ptr<Preferences>(std::move(opened.store));
}

void loadSettings(Engine& engine, const std::string& path) {
    std::ifstream in(path);
    if (!in) return;
    auto doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object()) {
        log().warn("settings: {} is not a JSON object; no addresses are set", path);
        return;
    }
    for (auto& [k, v] : doc.items()) {
        if (v.is_string())
            engine.services().settings[k] = v.get<std::string>();
        else if (k != "comment")
            log().warn("settings: {}: '{}' is not a string, skipped", path, k);
    }
}

void resolvePageSettings(Engine& engine, const std::string& assetsDir) {
    std::error_code ec;
    // Canonical, as the link opener's pages folder is, so the two agree.
    const std::filesystem::path root = std::filesystem::weakly_canonical(std::filesystem::absolute(assetsDir, ec), ec);
    for (auto& [k, v] : engine.services().settings) {
        if (v.rfind("pages/", 0) != 0) continue;
        v = DesktopLinks::fileUrl((root / v).lexically_normal().string());
    }
}

std::unique_ptr<Engine> createGame(const GameSetup& setup, std::string& error) {
    EngineConfig cfg;
    cfg.assetsDir = setup.assetsDir.empty() ? defaultAssetsDir() : setup.assetsDir;
    cfg.seed = setup.seed;
    cfg.headless = setup.headless;
    cfg.screenWidth = setup.screenWidth;
    cfg.screenHeight = setup.screenHeight;
    auto engine = std::make_unique<Engine>(cfg, std::make_unique<FixedClock>());

    std::string notice = setup.profileNotice;
    auto prefs = setup.prefs ? setup.prefs : openProfile(setup, error, &notice);
    if (!prefs) return nullptr;
    if (!notice.empty()) engine->setNotice(notice);
    engine->setPreferences(prefs);
    Services& services = engine->services();
    // Analytics stay on this computer, beside the profile.
    if (!setup.memoryProfile && !setup.prefs)
        services.analytics = std::make_shared<JsonLinesAnalytics>(dataDirectory(setup.profileDir) / "analytics.jsonl");
    services.gameServices = std::make_shared<DesktopGameServices>(DesktopGameServices::localPlayerName());
    services.payments = std::make_shared<DesktopPayments>();
    services.localClock = std::make_shared<SystemLocalClock>();
    // The silent device keeps its own time so that one-shots end as they would aloud.
    auto audio = std::make_shared<RecordingAudio>();
    engine->setAudio(audio);
    engine->afterFrame = [audio](Engine& e) { audio->advance(e.time().unscaledDeltaTime); };
    engine->setPhysics(makeBulletWorld(*engine));
    // Volumes, reduced motion and remapped controls hold from the first frame.
    applyStoredSettings(*engine);
    loadSettings(*engine, cfg.assetsDir + "/settings.json");
    // A window opens links in the desktop's browser; headless runs open nothing.
    if (!setup.headless) {
        auto links = std::make_shared<DesktopLinks>();
        links->setPagesDir(cfg.assetsDir + "/pages");
        engine->services().links = links;
    }
    // No advertising: rewarded videos are short in-game breaks; the publisher
    // pages are our own, shipped with the game.
    engine->services().advertising = std::make_shared<DesktopAdvertising>(*engine);
    auto& settings = engine->services().settings;
    settings.emplace(DesktopAdvertising::kPrivacyUrlSetting, "pages/privacy.html");
    settings.emplace(DesktopAdvertising::kMoreGamesUrlSetting, "pages/games.html");
    settings.emplace(DesktopAdvertising::kCustomerServiceSetting, "pages/help.html");
    resolvePageSettings(*engine, cfg.assetsDir);
    return engine;
}

} // namespace dl
