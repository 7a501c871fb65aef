// A recording plays in the window to the same end as headless: the window's
// own input and clock are set aside for the recorded ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

int run(const std::string& args, std::string& output) {
    FILE* f = popen((std::string(DUSTLINE_BINARY) + " " + args + " 2>&1").c_str(), "r");
    if (!f) return -1;
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) output += buf;
    int status = pclose(f);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReplayWindow, ARecordingPlaysInTheWindowToTheRecordedEnd) {
    char tmpl[] = "/tmp/dustline-replay-window-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    const std::string file = (dir / "race.dlreplay").string();
    std::string out;
    ASSERT_EQ(run("--headless --level 1 --autopilot --max-seconds 4 --record " + file + " --profile-dir " +
                      (dir / "rider").string(),
                  out),
              0)
        << out;
    // Past the recording's 240 frames, on the window's screenshot path.
    out.clear();
    const int code = run("--replay " + file + " --screenshot " + (dir / "shot.png").string() +
                             " --frames 260 --log-level info --profile-dir " + (dir / "viewer").string(),
                         out);
    if (code == 2 && out.find("cannot open a window") != std::string::npos) {
        fs::remove_all(dir);
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(code, 0) << out;
    EXPECT_TRUE(fs::exists(dir / "shot.png"));
    EXPECT_NE(out.find("the replay ended as the recorded race: Timeout"), std::string::npos) << out;
    // Watching records nothing.
    EXPECT_FALSE(fs::exists(dir / "viewer" / "replays"));
    fs::remove_all(dir);
}

} // namespace
