/*
 * Checks that SdlWindow::open fails with a one-line reason when no display can be reached, and
 * that SDL's video is shut down again afterwards. EnvOverride hides the display variables for the
 * length of the test.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/sdl/SdlWindow.h"

namespace dl {
namespace {

// Sets an environment variable for one scope.
class EnvOverride {
  public:
    // A null value unsets the variable. The name is kept as a pointer, so it must outlive this
    // object, as a string literal does.
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvOverride() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SdlWindow, WithoutADisplayItSaysSoInsteadOfDrawingOffScreen) {
    // SDL picks its video driver when video starts, so changing the variables later would have no
    // effect.
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already started in this process";
    EnvOverride display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
        driver("SDL_VIDEODRIVER", nullptr);
    SdlWindow w;
    if (w.open())
        GTEST_SKIP() << "this machine shows windows without X11 or Wayland (" << SDL_GetCurrentVideoDriver()
                     << ")";
    EXPECT_FALSE(w.isOpen());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(w.error().rfind("no display", 0), 0u) << w.error();
    EXPECT_EQ(w.error().find('\n'), std::string::npos);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO)); // nothing left running
}

} // namespace
} // namespace dl
