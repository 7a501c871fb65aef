/*
 * Pins down three promises of the engine's log: outside text stays on one line, the log file's
 * descriptor is closed on exec, and the library's default logger is the very object log() returns.
 * Escaping is checked as a plain function from text to text, while the other tests work on the
 * logger itself. The descriptor test walks /proc/self/fd, so it needs Linux.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace dl {
namespace {

TEST(Log, OutsideTextIsEscapedToOneLine) {
    struct Case {
        const char* label;
        std::string in, out;
    };
    const Case cases[] = {
        {"plain text stays", "https://example.com/a", "https://example.com/a"},
        {"a newline cannot start a line", "a\nb", "a\\x0ab"},
        {"carriage return and tab", "a\r\tb", "a\\x0d\\x09b"},
        {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"a backslash doubles, so escapes stay unambiguous", "a\\x0a", "a\\\\x0a"},
        {"UTF-8 stays readable", "caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const auto& c : cases) EXPECT_EQ(escapeForLog(c.in), c.out) << c.label;
}

TEST(Log, TheLogFileIsNotInheritedByProgramsTheGameStarts) {
    auto path = std::filesystem::temp_directory_path() / ("dustline-log-" + std::to_string(::getpid()) + ".log");
    setupLog("warn", path.string());
    int found = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // Each entry links to the open file. With an error code, a link that cannot be read gives
        // an empty path instead of throwing.
        if (std::filesystem::read_symlink(e.path(), ec) != path) continue;
        int fd = std::stoi(e.path().filename().string());
        EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << "fd " << fd;
        ++found;
    }
    // Finding none would mean that the flag check in the loop never ran.
    EXPECT_EQ(found, 1);
    log().warn("a line for the file");
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    std::filesystem::remove(path);
}

TEST(Log, TheLibraryDefaultLoggerIsTheGamesSoNothingReachesStdout) {
    log();
    EXPECT_EQ(spdlog::default_logger_raw(), &log());
}

} // namespace
} // namespace dl
