// A writer process is killed with SIGKILL at random moments, over and over.
// After every kill the profile must open without repair and hold the state of
// a committed flush: never older than the last flush that returned, never a
// mix of two flushes.
#include "platform/TempProfileDir.h"
#include "platform/sqlite/SqlitePreferences.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace dl {
namespace {

constexpr const char* kChildDirVar = "DUSTLINE_DURABILITY_CHILD_DIR";
constexpr int kReportFd = 3;

void say(const std::string& line) {
    std::string l = line + "\n";
    (void)!::write(kReportFd, l.data(), l.size());
}

// The writer: continues the counter found in the profile, one flush per step.
// Each flush also rewrites two entries derived from the counter and a filler
// of random length, so the log grows and checkpoints happen under the kill.
[[noreturn]] void runWriter(const char* dir) {
    say("S");
    auto opened = SqlitePreferences::open(dir, {.lockWait = std::chrono::milliseconds(5000)});
    if (!opened) {
        say("E " + opened.error->message);
        ::_exit(3);
    }
    auto& store = *opened.store;
    say("O");
    std::mt19937 rng(static_cast<unsigned>(::getpid()));
    for (int n = store.getInt("counter") + 1;; ++n) {
        store.setInt("counter", n);
        store.setFloat("half", n * 0.5f);
        store.setString("text", std::to_string(n));
        store.setString("filler", std::string(rng() % 20000, static_cast<char>('a' + n % 26)));
        say("A " + std::to_string(n));
        if (!store.flush()) {
            say("E flush");
            ::_exit(4);
        }
        say("F " + std::to_string(n));
    }
}

// Runs before main when this binary was started as the writer, so the child is
// a fresh process that touches nothing but the store.
const bool kIsWriter = [] {
    if (const char* dir = std::getenv(kChildDirVar)) runWriter(dir);
    return false;
}();

struct Round {
    int lastAttempt = -1;
    int lastFlushed = -1;
    std::string error;
};

// Reads the writer's reports until EOF (the writer is dead by then).
void collect(int fd, Round& r, std::string& pending) {
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<std::size_t>(n));
    }
    std::size_t start = 0;
    for (std::size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string line = pending.substr(start, nl - start);
        if (line.rfind("A ", 0) == 0) r.lastAttempt = std::stoi(line.substr(2));
        if (line.rfind("F ", 0) == 0) r.lastFlushed = std::stoi(line.substr(2));
        if (line.rfind("E ", 0) == 0) r.error = line;
    }
}

// Waits until the writer has reported a line starting with `prefix`.
bool waitForLine(int fd, std::string& pending, const std::string& prefix, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto seen = [&] { return pending.rfind(prefix, 0) == 0 || pending.find("\n" + prefix) != std::string::npos; };
    while (!seen()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buf[256];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        pending.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

// When the kill's random delay starts: at the writer's start (the kill may
// land in the open, the backup refresh or the flushes) or after its first
// flush returned (so it lands among the flushes however slow the machine).
enum class KillAfter { Start, FirstFlush };

// Starts a writer on `dir`, lets it run for `delay` after `from`, kills it
// with SIGKILL and returns what it reported.
Round runAndKill(const std::filesystem::path& dir, KillAfter from, std::chrono::microseconds delay) {
    Round r;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        r.error = "E pipe";
        return r;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kReportFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.push_back(std::string(kChildDirVar) + "=" + dir.string());
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char exe[] = "/proc/self/exe";
    char* argv[] = {exe, nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        r.error = "E spawn";
        return r;
    }
    std::string pending;
    if (!waitForLine(fds[0], pending, from == KillAfter::Start ? "S" : "F ", 20000))
        r.error = "E the writer did not get there";
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    collect(fds[0], r, pending);
    ::close(fds[0]);
    if (r.error.empty() && !WIFSIGNALED(status)) r.error = "E the writer ended on its own";
    return r;
}

// Opens the profile as the next start would and checks it needed no repair
// and holds one whole committed flush. Returns the counter.
int checkCleanAndWhole(const test::TempProfileDir& dir) {
    auto opened = SqlitePreferences::open(dir.path());
    EXPECT_TRUE(opened) << opened.error->message;
    if (!opened) return -1;
    const auto& store = *opened.store;
    EXPECT_TRUE(store.recovery().reason.empty()) << store.recovery().reason;
    EXPECT_EQ(dir.countFiles("-damaged-") + dir.countFiles("-orphan-"), 0);
    const int counter = store.getInt("counter");
    if (counter > 0) {
        EXPECT_EQ(store.getFloat("half"), counter * 0.5f);
        EXPECT_EQ(store.getString("text"), std::to_string(counter));
        const std::string filler = store.getString("filler");
        EXPECT_EQ(filler.find_first_not_of(static_cast<char>('a' + counter % 26)), std::string::npos);
    }
    return counter;
}

TEST(SqliteDurability, KilledWritersNeverLoseAReturnedFlushOrLeaveAMix) {
    test::TempProfileDir dir;
    std::mt19937 rng(std::random_device{}());
    int previous = 0;
    int roundsKilledMidFlush = 0;
    int roundsWithProgress = 0;
    constexpr int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const KillAfter from = round % 3 == 0 ? KillAfter::Start : KillAfter::FirstFlush;
        const Round r = runAndKill(dir.path(), from, std::chrono::microseconds(rng() % 30000));
        ASSERT_TRUE(r.error.empty()) << r.error;
        const int counter = checkCleanAndWhole(dir);
        EXPECT_GE(counter, std::max(previous, r.lastFlushed));
        EXPECT_LE(counter, std::max(previous, r.lastAttempt));
        if (r.lastAttempt > r.lastFlushed) ++roundsKilledMidFlush;
        if (counter > previous) ++roundsWithProgress;
        previous = counter;
    }
    std::printf("%d kills, %d during a flush, %d flushes committed in all\n", kRounds, roundsKilledMidFlush,
                previous);
    // The kills did land among the flushes, not only before the first one.
    EXPECT_GE(roundsWithProgress, kRounds / 2);
    EXPECT_GT(roundsKilledMidFlush, 0);
}

// The first start of a new profile: creating the file, the first backup and
// the first flushes, cut short at random.
TEST(SqliteDurability, AWriterKilledWhileCreatingTheProfileLeavesNothingToRepair) {
    std::mt19937 rng(std::random_device{}());
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::TempProfileDir dir;
        const Round r = runAndKill(dir.path(), KillAfter::Start, std::chrono::microseconds(rng() % 8000));
        ASSERT_TRUE(r.error.empty()) << r.error;
        const int counter = checkCleanAndWhole(dir);
        EXPECT_GE(counter, std::max(0, r.lastFlushed));
        EXPECT_LE(counter, std::max(0, r.lastAttempt));
    }
}

} // namespace
} // namespace dl
