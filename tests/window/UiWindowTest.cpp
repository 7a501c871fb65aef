// The UI through the real window: SDL events in, pixels out.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sys/wait.h>

#include "app/GameFactory.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Screenshot.h"
#include "platform/sdl/DevOverlay.h"
#include "platform/sdl/GameWindow.h"

namespace dl {
namespace {

// Drives the game's UI through a hidden window and checks what comes out. The fixture writes a
// small scene into a temporary folder, opens the window, builds an engine on that folder, attaches
// the two and loads the scene. Tests then push SDL events into the window, step frames so the
// events take effect, and look at a click counter, the engine's input state or the pixels read
// back. The last test works from outside instead: it runs the dustline binary as a child process
// and reads the header of the PNG it leaves.
class ClickProbe : public Component {
  public:
    int clicks = 0;
    void clicked() { ++clicks; }
};

// The onClick entry in kScene refers to this component and operation by string, so the names here
// and in the JSON must change together.
DL_COMPONENT(ClickProbe) {
    b.op("clicked", &ClickProbe::clicked);
}

// A scene folder of its own, removed afterwards.
struct SceneDir {
    // The random number keeps the folders of test processes running at the same time apart.
    // build.json lists "ui", the scene name that open() loads.
    SceneDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("dustline-ui-window-" + std::to_string(rd()));
        std::filesystem::create_directories(path / "scenes");
        std::ofstream(path / "scenes" / "build.json") << R"(["ui"])";
    }
    // The error_code overload reports a failed removal through ec, so nothing is thrown out of the
    // destructor.
    ~SceneDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the engine reads it.
    void scene(const std::string& text) const { std::ofstream(path / "scenes" / "ui.json") << text; }
    std::filesystem::path path;
};

// A 200x100 button in the middle of the reference screen, a line of text
// near the top-left, and the probe the button calls.
const char* kScene = R"({"objects": [
    {"name": "probe", "components": [{"type": "ClickProbe"}]},
    {"name": "hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "button", "components": [
            {"type": "UIRect", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "offsetMin": [-100, -50], "offsetMax": [100, 50]}},
            {"type": "Panel", "fields": {"color": [0.1, 0.8, 0.2, 1]}},
            {"type": "Button", "fields": {"onClick": {"target": "probe", "component": "ClickProbe", "operation": "clicked"}}}]},
        {"name": "words", "components": [
            {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [100, 100], "offsetMax": [700, 180]}},
            {"type": "Text", "fields": {"text": "Dustline 123", "fontSize": 48, "color": [1, 1, 1, 1], "wrap": false}}]},
        {"name": "left", "components": [
            {"type": "UIRect", "fields": {"anchorMin": [0, 0.5], "anchorMax": [0.25, 1]}},
            {"type": "Panel", "fields": {"color": [0.2, 0.2, 0.2, 1]}},
            {"type": "HoldButton", "fields": {"buttonName": "LeftButton"}}]}
    ]}]})";

class UiWindow : public ::testing::Test {
  protected:
    // Builds everything a test needs. GTEST_SKIP and the ASSERT macros return from this function
    // only, so each test checks IsSkipped() right after the call.
    void open(int w, int h) {
        dir.scene(kScene);
        GameWindowOptions o;
        o.width = w;
        o.height = h;
        o.hidden = true;
        o.sound = false;
        // The F12 test counts the files that land in this folder.
        o.screenshotDir = (dir.path / "shots").string();
        window = std::make_unique<GameWindow>();
        std::string error;
        if (!window->open(o, error)) GTEST_SKIP() << "no window: " << error;
        GameSetup setup;
        setup.memoryProfile = true;
        setup.headless = false;
        setup.assetsDir = dir.path.string();
        engine = createGame(setup, error);
        ASSERT_TRUE(engine) << error;
        window->attach(*engine);
        ASSERT_EQ(engine->scenes().loadSceneNow("ui"), "");
        // Tests give mouse positions in window pixels, so the engine's screen must have the
        // window's width.
        ASSERT_EQ(engine->screenWidth(), window->width());
        // The engine's scene owns the component; this pointer is good only until the engine is
        // reset.
        probe = engine->findPath("probe")->getComponent<ClickProbe>();
        frames(2);
    }
    // Runs after a skipped test as well. If the window did not open, engine is still null and
    // resetting it does nothing.
    void TearDown() override {
        engine.reset(); // before the window its services point into
        window.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            window->step(*engine);
    }
    // Coordinates are window pixels from the top-left. SDL_Event is a union, so only the member
    // that belongs to the event type is filled in.
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        window->pushEvent(e);
    }
    // Only the keycode is set; the scancode stays zero from the initialiser.
    void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        window->pushEvent(e);
    }
    // Pixels of the last rendered frame, row 0 at the top.
    struct Pixels {
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        // Counts pixels whose red, green and blue are all above 128, in a rectangle that excludes
        // x1 and y1 and is clamped to the image. The green button does not count, since its red is
        // only about 0.1 of full.
        int brightIn(int x0, int y0, int x1, int y1) const {
            int n = 0;
            for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
                for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                    // Four bytes per pixel, row after row: in an image 960 wide, pixel (10, 2)
                    // starts at byte (2 * 960 + 10) * 4 = 7720.
                    const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
                    if (p[0] > 128 && p[1] > 128 && p[2] > 128) ++n;
                }
            return n;
        }
        // Unlike brightIn this does not clamp: x and y must lie inside the image. The pointer
        // lasts as long as the Pixels it came from.
        const std::uint8_t* at(int x, int y) const {
            return &rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
        }
    };
    // Each call returns its own copy, so a capture can be compared with one taken some frames
    // later.
    Pixels pixels() {
        Pixels p;
        EXPECT_TRUE(window->renderer().readPixels(p.rgba, p.w, p.h));
        return p;
    }

    // Declared first and so destroyed last: the folder outlives the window and the engine that use
    // it.
    SceneDir dir;
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<Engine> engine;
    ClickProbe* probe = nullptr;
};

TEST_F(UiWindow, AMouseClickOnAButtonCallsItsOperation) {
    // At the reference size one UI unit is one pixel, so the button covers (540, 310) to (740,
    // 410).
    open(1280, 720);
    if (IsSkipped()) return;
    // Pressed and released between two frames, as a quick click is.
    mouse(SDL_MOUSEMOTION, 640, 360);
    mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    mouse(SDL_MOUSEBUTTONUP, 640, 360);
    frames(3);
    EXPECT_EQ(probe->clicks, 1);
    // A press on the button released off it is no click.
    mouse(SDL_MOUSEBUTTONDOWN, 700, 380);
    // The press gets a frame of its own, with the pointer at (700, 380) inside the button, before
    // the pointer leaves.
    frames(1);
    mouse(SDL_MOUSEMOTION, 1000, 100);
    mouse(SDL_MOUSEBUTTONUP, 1000, 100);
    frames(2);
    EXPECT_EQ(probe->clicks, 1);
    // Held down over the button, it shows its pressed colour.
    mouse(SDL_MOUSEMOTION, 640, 360);
    mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    frames(2);
    Pixels held = pixels();
    mouse(SDL_MOUSEBUTTONUP, 640, 360);
    frames(2);
    // The release came over the button where the press began, so the long hold counts as one more
    // click.
    EXPECT_EQ(probe->clicks, 2);
    // Moves the pointer off the button so the idle capture shows its plain colour.
    mouse(SDL_MOUSEMOTION, 10, 10);
    frames(2);
    Pixels idle = pixels();
    EXPECT_LT(int(held.at(640, 360)[1]) + 20, int(idle.at(640, 360)[1])) << "pressed green should be darker";
    // The panel's green is 0.8, about 204 of 255; 180 leaves some room for rounding and blending.
    EXPECT_GT(idle.at(640, 360)[1], 180);
}

TEST_F(UiWindow, AFingerOnTheHoldButtonHoldsItUntilItLifts) {
    open(1280, 720);
    if (IsSkipped()) return;
    // Both ids stay the same in every event, which makes them one finger moving. The hold button
    // fills the left quarter of the lower half, so (0.1, 0.8) is on it and x = 0.5 is off it.
    auto finger = [&](Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 42;
        e.tfinger.x = x; // fractions of the window from the top-left
        e.tfinger.y = y;
        window->pushEvent(e);
    };
    finger(SDL_FINGERDOWN, 0.1f, 0.8f);
    frames(1);
    EXPECT_TRUE(engine->input().holdButton("LeftButton"));
    EXPECT_EQ(engine->input().touchCount(), 1);
    // No new events arrive in these frames; a resting finger must keep the button held.
    frames(2);
    EXPECT_TRUE(engine->input().holdButton("LeftButton"));
    // Sliding off the button lets go while the finger is still down.
    finger(SDL_FINGERMOTION, 0.5f, 0.8f);
    frames(1);
    EXPECT_FALSE(engine->input().holdButton("LeftButton"));
    // Sliding back on takes hold again without a new press.
    finger(SDL_FINGERMOTION, 0.1f, 0.9f);
    frames(1);
    EXPECT_TRUE(engine->input().holdButton("LeftButton"));
    finger(SDL_FINGERUP, 0.1f, 0.9f);
    frames(2);
    EXPECT_FALSE(engine->input().holdButton("LeftButton"));
    EXPECT_EQ(engine->input().touchCount(), 0);
    // The arrow key holds it too, through the bindings.
    key(SDLK_LEFT, true);
    frames(1);
    EXPECT_TRUE(engine->input().holdButton("LeftButton"));
    key(SDLK_LEFT, false);
    frames(1);
    EXPECT_FALSE(engine->input().holdButton("LeftButton"));
}

TEST_F(UiWindow, TextOfAKnownStringInksItsRectangleScaledToTheWindow) {
    open(960, 540); // three quarters of the reference screen
    if (IsSkipped()) return;
    frames(1);
    Pixels p = pixels();
    ASSERT_EQ(p.w, 960);
    // The text box is (100, 100)-(700, 180) in reference pixels: (75, 75)-(525, 135) here.
    int inside = p.brightIn(75, 75, 525, 135);
    EXPECT_GT(inside, 600) << "the string should ink its box";
    // Everything white on the screen is the string: the green button is not white.
    EXPECT_EQ(p.brightIn(0, 0, 960, 540), inside) << "ink outside the text's rectangle";
}

TEST_F(UiWindow, F1ShowsTheDeveloperOverlayOverTheGame) {
    open(1280, 720);
    if (IsSkipped()) return;
    Pixels before = pixels();
    key(SDLK_F1, true);
    key(SDLK_F1, false);
    frames(3);
    Pixels after = pixels();
    // The frame-times window sits in the top-left corner, over black.
    int changed = 0;
    // Every fourth pixel is sampled, 75 across and 43 down, 3225 in all; more than 500 of them
    // must differ in red or blue.
    for (int y = 10; y < 180; y += 4)
        for (int x = 10; x < 310; x += 4)
            if (after.at(x, y)[0] != before.at(x, y)[0] || after.at(x, y)[2] != before.at(x, y)[2]) ++changed;
    EXPECT_GT(changed, 500);
    // The game's button still draws beside it.
    EXPECT_GT(after.at(730, 400)[1], 150);
    // Selecting an object lists its components and fields in the inspector.
    Pixels empty = pixels();
    window->overlay().select(engine->findPath("hud/button"));
    frames(2);
    Pixels inspected = pixels();
    int ink = inspected.brightIn(320, 60, 700, 600) - empty.brightIn(320, 60, 700, 600);
    EXPECT_GT(ink, 2000);
    // Optional: with the variable set, the frame is also saved to that path for looking at by eye.
    // No check depends on it.
    if (const char* out = std::getenv("DUSTLINE_OVERLAY_PNG"))
        writePng(out, inspected.rgba, inspected.w, inspected.h);
}

TEST_F(UiWindow, F12SavesAScreenshotToTheDataFolder) {
    open(640, 360);
    if (IsSkipped()) return;
    key(SDLK_F12, true);
    key(SDLK_F12, false);
    frames(2);
    int pngs = 0;
    std::error_code ec;
    // With the error_code overload a missing folder gives an empty range, so the count stays 0 and
    // the check below fails without an exception.
    for (const auto& f : std::filesystem::directory_iterator(dir.path / "shots", ec))
        if (f.path().extension() == ".png" && f.file_size() > 1000) ++pngs;
    EXPECT_EQ(pngs, 1);
}

// The dustline binary, run windowed.
int runDustline(const std::string& args, std::string& output) {
    // Standard error is merged in, so a failed check can print the program's messages. The shell
    // splits args, so paths in it must hold no spaces.
    std::string cmd = std::string(DUSTLINE_BINARY) + " " + args + " 2>&1";
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return -1;
    char buf[512];
    while (std::fgets(buf, sizeof buf, f))
        output += buf;
    // pclose returns a wait status, not the exit code; a child ended by a signal gives -1.
    int status = pclose(f);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DustlineWindowed, ScreenshotOfTheShowroomIsAPngOfTheWindowSize) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // Used only for its temporary folder and the cleanup; the scene files in it play no part here.
    SceneDir profile;
    auto png = profile.path / "shot.png";
    std::string out;
    int code =
        runDustline("--scene showroom --screenshot " + png.string() +
                        " --frames 5 --window 800x450 --profile-dir " + (profile.path / "profile").string(),
                    out);
    ASSERT_EQ(code, 0) << out;
    std::ifstream in(png, std::ios::binary);
    // A PNG starts with an 8-byte signature, then the IHDR chunk's length and type, 4 bytes each.
    // Width follows at byte 16 and height at byte 20, so 24 bytes are enough.
    std::vector<unsigned char> head(24);
    in.read(reinterpret_cast<char*>(head.data()), 24);
    // A file shorter than 24 bytes sets the stream's fail bit and stops the test here.
    ASSERT_TRUE(in);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[2], 'N');
    EXPECT_EQ(head[3], 'G');
    // PNG integers are big-endian: 800 is stored as 0, 0, 3, 32, and 3 * 256 + 32 = 800.
    auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(be32(16), 800);
    EXPECT_EQ(be32(20), 450);
}

} // namespace
} // namespace dl
