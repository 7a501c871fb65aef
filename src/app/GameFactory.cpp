#include "app/GameFactory.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/MemoryPreferences.h"
#include "engine/runtime/Engine.h"
#include "platform/bullet/BulletWorld.h"
#include "platform/desktop/DataDirectory.h"
#include "platform/desktop/DesktopAdvertising.h"
#include "platform/desktop/DesktopLinks.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/sqlite/SqlitePreferences.h"

namespace dl {

std::string defaultAssetsDir() {
    if (const char* env = std::getenv("DUSTLINE_ASSETS"); env && *env) return env;
    // Installed layouts keep assets next to the executable; a build tree uses the sources.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "assets";
        if (std::filesystem::exists(beside / "scenes", ec)) return beside.string();
    }
    return std::string(DUSTLINE_SOURCE_DIR) + "/assets";
}

std::unique_ptr<Engine> createGame(const GameSetup& setup, std::string& error) {
    EngineConfig cfg;
    cfg.assetsDir = setup.assetsDir.empty() ? defaultAssetsDir() : setup.assetsDir;
    cfg.seed = setup.seed;
    cfg.headless = setup.headless;
    cfg.screenWidth = setup.screenWidth;
    cfg.screenHeight = setup.screenHeight;
    auto engine = std::make_unique<Engine>(cfg, std::make_unique<FixedClock>());

    if (setup.memoryProfile) {
        engine->setPreferences(std::make_shared<MemoryPreferences>());
    } else {
        auto dir = dataDirectory(setup.profileDir);
        auto opened = SqlitePreferences::open(dir);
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
            engine->setNotice("Progress will not be saved: " + why);
        }
        engine->setPreferences(std::shared_ptr<Preferences>(std::move(opened.store)));
    }
    // The silent device keeps its own time so that one-shots end as they would aloud.
    auto audio = std::make_shared<RecordingAudio>();
    engine->setAudio(audio);
    engine->afterFrame = [audio](Engine& e) { audio->advance(e.time().unscaledDeltaTime); };
    engine->setPhysics(makeBulletWorld(*engine));
    // No advertising: rewarded videos are short in-game breaks; the publisher
    // pages are our own.
    engine->services().advertising = std::make_shared<DesktopAdvertising>(*engine);
    auto& settings = engine->services().settings;
    settings.emplace(DesktopAdvertising::kPrivacyUrlSetting, "https://dustline.example.org/privacy");
    settings.emplace(DesktopAdvertising::kMoreGamesUrlSetting, "https://dustline.example.org/games");
    settings.emplace(DesktopAdvertising::kCustomerServiceSetting, "mailto:support@dustline.example.org");
    return engine;
}

} // namespace dl
