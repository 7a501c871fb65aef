// Desktop behaviour through the real window: stored settings sizing the
// window and full screen, and a lost focus pausing a windowed race.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>

#include "app/GameFactory.h"
#include "app/RaceSetup.h"
#include "engine/core/Preferences.h"
#include "engine/core/SharedState.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "platform/sdl/GameWindow.h"
#include "profile/GameSettings.h"
#include "profile/RaceSharedState.h"

namespace dl {
namespace {

// The random suffix gives each test its own folder, so tests running side by side do not share a
// profile.
struct TempFolder {
    TempFolder() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("dustline-desktop-window-" + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        // Uses the form that reports through an error code, because an exception leaving a
        // destructor would end the whole test program.
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// The folder is declared before the window and the engine, so it is destroyed after them and they
// can still use the profile until the end.
class DesktopWindow : public ::testing::Test {
  protected:
    void open(bool memoryProfile) {
        GameWindowOptions o;
        o.width = 640;
        o.height = 360;
        o.sound = false;
        window = std::make_unique<GameWindow>();
        std::string error;
        // A skip returns from this function only, not from the test that called it. Each test must
        // therefore ask whether it was skipped before it touches the engine, which is still null
        // in that case.
        if (!window->open(o, error)) GTEST_SKIP() << "no window: " << error;
        GameSetup setup;
        setup.headless = false;
        setup.memoryProfile = memoryProfile;
        setup.profileDir = (dir.path / "profile").string();
        engine = createGame(setup, error);
        ASSERT_TRUE(engine) << error;
        window->attach(*engine);
    }
    void TearDown() override {
        // The engine goes first, while the window it is attached to still exists.
        engine.reset();
        window.reset();
    }
    // Steps until `done` holds or a second of frames passed.
    template <class F>
    bool stepUntil(F done) {
        // The condition is checked after each step and the loop leaves as soon as it holds. The
        // short delay gives the desktop time to answer, since a change of size or focus may arrive
        // some frames after the request.
        for (int i = 0; i < 60; ++i) {
            window->step(*engine);
            if (done()) return true;
            SDL_Delay(5);
        }
        return false;
    }
    // Found through the current OpenGL context, so it gives the window only while that window's
    // context is current on this thread.
    static SDL_Window* sdlWindow() { return SDL_GL_GetCurrentWindow(); }

    TempFolder dir;
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<Engine> engine;
};

// Runs the game as a separate process and appends what it prints, errors included, to the given
// text. The environment text is put directly before the program name, so it must end in a space. A
// result of -1 means that the process could not be started or did not exit normally.
int runDustline(const std::string& args, std::string& output, const std::string& env = "") {
    FILE* f = popen((env + std::string(DUSTLINE_BINARY) + " " + args + " 2>&1").c_str(), "r");
    if (!f) return -1;
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) output += buf;
    int status = pclose(f);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DesktopWindow, StoredWindowSizeAndFullScreenApplyAtOnceAndOnTheNextRun) {
    open(false);
    if (IsSkipped()) return;
    GameSettings s = GameSettings::read(engine->prefs());
    s.windowWidth = 800;
    s.windowHeight = 600;
    s.write(engine->prefs());
    applySettings(*engine, s);
    // The size is waited for and not read at once, because the window system applies it in its own
    // time.
    EXPECT_TRUE(stepUntil([&] { return window->width() == 800 && window->height() == 600; }))
        << window->width() << "x" << window->height();
    EXPECT_EQ(engine->screenWidth(), window->width()) << "the game's screen follows the window";

    s.fullScreen = true;
    applySettings(*engine, s);
    stepUntil([&] { return (SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; });
    EXPECT_NE(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    s.fullScreen = false;
    applySettings(*engine, s);
    EXPECT_TRUE(stepUntil([&] { return window->width() == 800 && window->height() == 600; }))
        << "leaving full screen goes back to the stored size, not " << window->width() << "x" << window->height();
    // Both are closed before the second process starts, so the stored profile is no longer in use
    // here when the new run reads it.
    engine.reset();
    window.reset();

    // The next run reads the profile and opens at the stored size.
    const auto png = dir.path / "shot.png";
    std::string out;
    ASSERT_EQ(runDustline("--scene showroom --screenshot " + png.string() + " --frames 3 --profile-dir " +
                              (dir.path / "profile").string(),
                          out),
              0)
        << out;
    std::ifstream in(png, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), 24);
    ASSERT_TRUE(in);
    // A PNG file begins with 8 bytes of signature, then 4 of length and 4 of type, so the width
    // stands at byte 16 and the height at byte 20, highest byte first. A width of 800 is stored as
    // 0, 0, 3, 32, since 3 * 256 + 32 = 800.
    auto be32 = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    EXPECT_EQ(be32(16), 800);
    EXPECT_EQ(be32(20), 600);
}

// On a machine without a sound card the player reads one line from the game,
// not the sound library's own complaints.
TEST(DesktopTerminal, WithoutASoundCardOnlyTheGamesOneWarningIsShown) {
    TempFolder dir;
    std::string out;
    ASSERT_EQ(runDustline("--scene showroom --screenshot " + (dir.path / "s.png").string() +
                              " --frames 2 --window 320x200 --profile-dir " + dir.path.string(),
                          out, "SDL_AUDIODRIVER=alsa "),
              0)
        << out;
    // The warning itself shows whether a sound card was found. Where there is one the test has
    // nothing to check and is skipped.
    if (out.find("no sound device") == std::string::npos) GTEST_SKIP() << "this machine has sound";
    EXPECT_EQ(out.find("ALSA lib"), std::string::npos) << out;
    std::size_t lines = 0;
    // Counts line ends in the joined normal and error output, so one extra line from either of
    // them fails the test.
    for (char c : out) lines += c == '\n';
    EXPECT_EQ(lines, 1u) << out;
}

TEST_F(DesktopWindow, LosingFocusPausesAWindowedRaceThatThenWaitsForThePlayer) {
    open(true);
    if (IsSkipped()) return;
    prepareRace(*engine, 1, 1);
    ASSERT_EQ(engine->scenes().loadSceneNow("desert"), "");
    engine->services().display->setFrameCap(6); // the race steps; few frames are drawn
    for (int i = 0; i < 3; ++i) window->step(*engine);
    // As the end of the opening fly-by leaves things.
    engine->shared().get<HandleArrowShared>().start = true;
    engine->shared().get<TiltControlShared>().startTiltAfterCam = true;
    engine->shared().get<HeavyBikeTurnsShared>().startRace = true;
    for (int i = 0; i < 3; ++i) window->step(*engine);
    // A reference into the shared state, so each later check reads the mode as it is then.
    auto& race = engine->shared().get<EndlessmodeGraphicsShared>();
    ASSERT_EQ(race.gameMode, "Idle");

    SDL_Event e{};
    // The focus events are made by hand and carry the real window's id, so the test does not need
    // the desktop to take the focus away.
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(sdlWindow());
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    window->pushEvent(e);
    EXPECT_TRUE(stepUntil([&] { return race.gameMode == "Pause"; })) << race.gameMode;
    EXPECT_EQ(engine->time().timeScale, 0.0f);

    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    window->pushEvent(e);
    // Thirty steps leave room for an unwanted resume to show itself after the focus has returned.
    for (int i = 0; i < 30; ++i) window->step(*engine);
    EXPECT_EQ(race.gameMode, "Pause") << "the race resumed by itself";

    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_p;
    window->pushEvent(k);
    // A step between press and release lets the game see the key go down before it comes up again.
    window->step(*engine);
    k.type = SDL_KEYUP;
    window->pushEvent(k);
    window->step(*engine);
    EXPECT_EQ(race.gameMode, "Idle") << "the player's P resumes";

    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    window->pushEvent(e);
    EXPECT_TRUE(stepUntil([&] { return race.gameMode == "Pause"; })) << "minimising pauses too";
}

} // namespace
} // namespace dl
