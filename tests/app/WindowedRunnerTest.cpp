#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "support/TestEngine.h"

namespace dl {
namespace {

TEST(WindowedRunner, WithoutADisplayItSaysSoInOneLineAndSuggestsTheWayOut) {
    test::TempDir dir;
    // SDL would otherwise fall back to drawing off screen.
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(DUSTLINE_BINARY) +
                      " --profile-dir " + (dir / "profile").string() + " 2>&1";
    FILE* f = popen(cmd.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, f))
        out += buf;
    int status = pclose(f);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 2) << out;
    // One line of ours (libraries may print their own noise before it).
    std::size_t at = out.find("dustline: ");
    ASSERT_NE(at, std::string::npos) << out;
    std::string line = out.substr(at, out.find('\n', at) - at);
    EXPECT_NE(line.find("--headless"), std::string::npos) << line;
    EXPECT_NE(line.find("xvfb-run -a"), std::string::npos) << line;
    EXPECT_EQ(out.find("dustline: ", at + 1), std::string::npos) << out;
}

} // namespace
} // namespace dl
