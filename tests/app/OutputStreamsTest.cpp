// Standard output carries only what was asked for (the report, the dump), so
// it stays valid JSON even while the profile is being repaired; every message
// goes to standard error and the log file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>

#include "support/TestEngine.h"

namespace dl {
namespace {

// The exit code is -1 when the program could not be started or did not exit normally.
struct Output {
    int code;
    std::string out;
};

// Runs the real program through the shell, catching standard output in the pipe and standard error
// in errFile. The arguments are not quoted, so they must hold no spaces or shell characters. The
// redirect empties errFile first, so it holds the messages of the latest run alone.
Output runBinary(const std::string& args, const std::string& errFile) {
    std::string cmd = std::string(DUSTLINE_BINARY) + " " + args + " 2>" + errFile;
    FILE* f = popen(cmd.c_str(), "r");
    Output o{-1, ""};
    if (!f) return o;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) o.out.append(buf, n);
    int status = pclose(f);
    // pclose returns a wait status, not the exit code, so it has to be unpacked; a run ended by a
    // signal becomes -1.
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

// A file that cannot be opened reads as an empty string, so a search for a message in it fails the
// test.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OutputStreams, RepairMessagesNeverSpoilTheReportOrTheDump) {
    test::TempDir dir;
    const auto profile = dir / "profile";
    const auto err = (dir / "stderr.txt").string();
    // A damaged profile: the game moves it aside and says so.
    dir.write("profile/profile.db", std::string(8192, 'x'));
    Output race = runBinary("--headless --level 1 --max-seconds 1 --report - --profile-dir " + profile.string(), err);
    EXPECT_EQ(race.code, 0) << readAll(err);
    // Parsing without exceptions turns stray text into a discarded value, so the check below fails
    // and prints the output instead of throwing.
    auto report = nlohmann::json::parse(race.out, nullptr, false);
    EXPECT_TRUE(report.is_object()) << "stdout: " << race.out;
    std::string messages = readAll(err);
    EXPECT_NE(messages.find("is damaged"), std::string::npos) << messages;
    EXPECT_NE(readAll(profile / "dustline.log").find("is damaged"), std::string::npos) << "the log file has it too";

    // The dump only reads: it names the damage on stderr, prints nothing and
    // leaves the file for the game to set aside.
    dir.write("profile/profile.db", std::string(8192, 'y'));
    Output dump = runBinary("profile dump --profile-dir " + profile.string(), err);
    EXPECT_EQ(dump.code, 2) << readAll(err);
    EXPECT_EQ(dump.out, "");
    EXPECT_NE(readAll(err).find("is damaged"), std::string::npos) << readAll(err);
    // Other filler than in the first run proves these are the bytes written just before the dump,
    // left as they were.
    EXPECT_EQ(readAll(profile / "profile.db"), std::string(8192, 'y'));
}

// The dump must not create the folder it was asked to read, or a typing slip would look like an
// empty profile.
TEST(OutputStreams, AMistypedProfileFolderIsAnErrorAndIsNotCreated) {
    test::TempDir dir;
    const auto missing = dir / "no-such-folder";
    Output dump = runBinary("profile dump --profile-dir " + missing.string(), (dir / "err").string());
    EXPECT_EQ(dump.code, 2);
    EXPECT_TRUE(dump.out.empty());
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_NE(readAll(dir / "err").find("there is no profile folder"), std::string::npos);
}

TEST(OutputStreams, BadNumbersOnTheCommandLineAreRefusedInOneLine) {
    test::TempDir dir;
    struct Case {
        const char* args;
        const char* message;
    };
    // The first seed is 2^64, one more than an unsigned 64-bit integer can hold. The words nan and
    // inf are included because common number parsers accept them.
    const Case cases[] = {
        {"--seed 18446744073709551616", "--seed wants a whole number"},
        {"--seed -1", "--seed wants a whole number"},
        {"--seed 1e23", "--seed wants a whole number"},
        {"--max-seconds nan", "--max-seconds wants a number of seconds"},
        {"--max-seconds 0", "--max-seconds wants a number of seconds above 0"},
        {"--max-seconds inf", "--max-seconds wants"},
        {"--scene ../prefabs/barrel", "\"../prefabs/barrel\" is not a scene name"},
        {"--scene assets/scenes/desert.json", "is not a scene name (a file name without folder or .json"},
    };
    for (const auto& c : cases) {
        std::string errFile = (dir / "err").string();
        Output o = runBinary(std::string("--headless ") + c.args + " --profile-dir " + (dir / "p").string(), errFile);
        std::string err = readAll(errFile);
        EXPECT_EQ(o.code, 2) << c.args << ": " << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.args << ": " << err;
        // The length limit keeps a usage text or a long trace from passing as the one-line
        // message.
        EXPECT_LT(err.size(), 300u) << "one short line: " << err;
    }
}

} // namespace
} // namespace dl
