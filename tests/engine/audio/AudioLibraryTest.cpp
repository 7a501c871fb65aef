#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/audio/AudioLibrary.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        static std::atomic<int> n{0};
        path_ = fs::temp_directory_path() / ("dl-audio-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    void write(const std::string& name, const std::string& text) const { std::ofstream(path_ / name) << text; }

private:
    fs::path path_;
};

constexpr const char* kBeep = R"({"duration": 0.1, "voices": [{"wave": "sine", "freq": 600}]})";

TEST(AudioLibrary, LoadsEveryRecipeAndReportsTheBadOnes) {
    TempDir dir;
    dir.write("beep.json", kBeep);
    dir.write("boop.json", R"({"duration": 0.2, "voices": [{"wave": "square", "freq": 300}]})");
    dir.write("typo.json", R"({"duration": 0.2, "voices": [{"wave": "square", "frequency": 300}]})");
    dir.write("notes.txt", "not a recipe");
    AudioLibrary lib;
    auto report = lib.loadDirectory(dir.path());
    EXPECT_EQ(report.loaded, 2);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("typo.json: voices[0].frequency: unknown field"), std::string::npos)
        << report.errors[0];
    EXPECT_FALSE(report.ok());
    ASSERT_NE(lib.find("beep"), nullptr);
    EXPECT_EQ(lib.find("beep")->name, "beep");
    EXPECT_NEAR(lib.find("boop")->length(), 0.2f, 1e-3f);
    EXPECT_EQ(lib.find("typo"), nullptr);
    EXPECT_EQ(lib.find("notes"), nullptr);
    EXPECT_EQ(lib.find(""), nullptr);
    EXPECT_EQ(lib.names(), (std::vector<std::string>{"beep", "boop"}));
}

TEST(AudioLibrary, AMissingDirectoryIsReported) {
    AudioLibrary lib;
    auto report = lib.loadDirectory("/nonexistent/sounds");
    EXPECT_EQ(report.loaded, 0);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("/nonexistent/sounds"), std::string::npos);
}

TEST(AudioLibrary, ClipsStayPutAndKeepTheirFirstName) {
    AudioLibrary lib;
    AudioClip first;
    first.name = "boom";
    first.samples = {0.5f};
    ASSERT_TRUE(lib.add(first));
    const AudioClip* held = lib.find("boom");
    for (int i = 0; i < 500; ++i) {
        AudioClip c;
        c.name = "clip" + std::to_string(i);
        c.samples = {0.1f};
        ASSERT_TRUE(lib.add(std::move(c)));
    }
    AudioClip again;
    again.name = "boom";
    again.samples = {0.9f};
    EXPECT_FALSE(lib.add(again)) << "a second clip of a name is refused";
    EXPECT_EQ(lib.find("boom"), held) << "a playing voice's clip never moves";
    EXPECT_EQ(held->samples[0], 0.5f);
    EXPECT_EQ(lib.size(), 501u);
    const std::string owner = "clip499";
    EXPECT_NE(lib.find(std::string_view(owner)), nullptr);
}

TEST(AudioLibrary, ADuplicateNameAcrossDirectoriesIsReported) {
    TempDir a, b;
    a.write("beep.json", kBeep);
    b.write("beep.json", kBeep);
    AudioLibrary lib;
    EXPECT_TRUE(lib.loadDirectory(a.path()).ok());
    auto report = lib.loadDirectory(b.path());
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("already loaded"), std::string::npos);
}

} // namespace
} // namespace dl
