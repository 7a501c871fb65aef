/*
 * Checks how old logs are shifted to numbered names, by calling rotateLog on prepared files, and
 * what a run writes into its log, by starting the real program twice. Both tests keep their files
 * in a temporary directory.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TestEngine.h"

namespace dl {
namespace {

// A file that cannot be opened reads as an empty string.
std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LogRotation, AFullLogMovesUpAndTheOldestGoes) {
    test::TempDir dir;
    const auto log = dir / "dustline.log";
    dir.write("dustline.log", std::string(100, 'a'));
    dir.write("dustline.log.1", "run 2");
    dir.write("dustline.log.2", "run 3");
    dir.write("dustline.log.3", "run 4");
    rotateLog(log.string(), 1000, 3);
    EXPECT_EQ(read(log).size(), 100u) << "below the size it keeps growing";
    // The limit is inclusive: a log of exactly 100 bytes is moved. Each older file goes up one
    // number, and "run 4" drops out because only three are kept.
    rotateLog(log.string(), 100, 3);
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_EQ(read(dir / "dustline.log.1"), std::string(100, 'a'));
    EXPECT_EQ(read(dir / "dustline.log.2"), "run 2");
    EXPECT_EQ(read(dir / "dustline.log.3"), "run 3");
    EXPECT_FALSE(std::filesystem::exists(dir / "dustline.log.4"));
    rotateLog((dir / "missing.log").string(), 1, 3); // nothing to do, nothing made
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.log.1"));
}

// Each run appends its header to the same file.
TEST(LogRotation, EveryRunStartsWithItsHeader) {
    test::TempDir dir;
    // The profile directory is where the log ends up, so pointing it at the temporary one keeps
    // logs of other runs out of the count.
    const std::string cmd = std::string(DUSTLINE_BINARY) + " --headless --scene showroom --max-seconds 0.1 --profile-dir " +
                            dir.path().string() + " > /dev/null 2>&1";
    // Zero means that the shell ran the program and it exited without an error; otherwise there is
    // no log worth reading.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string text = read(dir / "dustline.log");
    std::size_t runs = 0;
    // Starting one character past the last match finds the next header and lets the loop end.
    for (std::size_t at = text.find("==== dustline "); at != std::string::npos; at = text.find("==== dustline ", at + 1))
        ++runs;
    EXPECT_EQ(runs, 2u) << text;
    EXPECT_NE(text.find("(commit "), std::string::npos);
    EXPECT_NE(text.find("display: none, renderer: none, audio: none (headless run)"), std::string::npos) << text;
}

} // namespace
} // namespace dl
