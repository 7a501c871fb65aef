#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/sdl/SdlWindow.h"

namespace dl {
namespace {

class SdlWindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        WindowOptions o;
        o.width = 320;
        o.height = 200;
        if (!window.open(o)) GTEST_SKIP() << "no window: " << window.error();
    }
    SdlWindow window;
};

TEST_F(SdlWindowFixture, PacingNeverRunsFasterThanSixtyFramesASecond) {
    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    window.pace(); // start the schedule from here
    std::uint64_t start = SDL_GetPerformanceCounter();
    double reported = 0.0;
    for (int i = 0; i < 30; ++i)
        reported += window.pace();
    double elapsed = double(SDL_GetPerformanceCounter() - start) / double(freq);
    // Only the lower bound: a busy machine may make it slower, never faster.
    // The schedule is fixed, so a frame that returned late (the process was
    // not running when it was due) is followed by a shorter one: at most one
    // frame's worth can be made up.
    EXPECT_GE(elapsed, 29.0 / 60.0 - 0.001);
    EXPECT_GE(reported, 29.0 / 60.0 - 0.001);
    EXPECT_LT(reported, elapsed + 1.0 / 60.0 + 0.001);
}

TEST_F(SdlWindowFixture, KeepAwakeTogglesTheScreenSaver) {
    window.setKeepAwake(true);
    EXPECT_TRUE(window.keepAwake());
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    window.setKeepAwake(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(SdlWindowFixture, ResizingIsNoticedOnceAndUpdatesTheDrawableSize) {
    EXPECT_EQ(window.drawableWidth(), 320);
    EXPECT_EQ(window.drawableHeight(), 200);
    EXPECT_FALSE(window.consumeResized());
    SDL_SetWindowSize(window.handle(), 400, 260);
    bool seen = false;
    for (int i = 0; i < 100 && !seen; ++i) {
        window.processEvents();
        seen = window.consumeResized();
        if (!seen) SDL_Delay(5);
    }
    if (!seen) GTEST_SKIP() << "the display did not resize the window";
    EXPECT_EQ(window.drawableWidth(), 400);
    EXPECT_EQ(window.drawableHeight(), 260);
    EXPECT_FALSE(window.consumeResized());
}

TEST_F(SdlWindowFixture, AQuitEventEndsTheLoop) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    int handled = 0;
    EXPECT_FALSE(window.processEvents([&](const SDL_Event& ev) { handled += ev.type == SDL_QUIT; }));
    EXPECT_TRUE(window.quitRequested());
    EXPECT_EQ(handled, 1);
}

} // namespace
} // namespace dl
