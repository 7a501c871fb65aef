/*
 * Checks how AudioLibrary turns a directory of JSON recipes into named clips: which files load,
 * what the report says about the others, and when samples come into being. Tests that need files
 * write them into a TempDir, load it, and read the clips back through find. The later ones load
 * the same recipes in different Samples modes or through a DiskCache, then compare the pcm data
 * and the rendered and cacheHits counters. After a Background load, waitUntilReady has to come
 * before pcm is read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/DiskCache.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

// A directory that lives as long as the object. The process id keeps test programs running side by
// side apart, and the shared counter separates instances within one process, so a test can hold
// two at once.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> n{0};
        path_ = fs::temp_directory_path() / ("dl-audio-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload reports a failed removal instead of throwing, and an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    // The stream is a temporary, so the file is closed by the end of the statement and can be
    // loaded at once. An existing file is replaced, which the cache test uses to swap a recipe.
    void write(const std::string& name, const std::string& text) const { std::ofstream(path_ / name) << text; }

private:
    fs::path path_;
};

// The cache tests pass this same text to cacheKey and write it to disk, so the key they compute
// matches the file byte for byte.
constexpr const char* kBeep = R"({"duration": 0.1, "voices": [{"wave": "sine", "freq": 600}]})";

TEST(AudioLibrary, LoadsEveryRecipeAndReportsTheBadOnes) {
    TempDir dir;
    dir.write("beep.json", kBeep);
    dir.write("boop.json", R"({"duration": 0.2, "voices": [{"wave": "square", "freq": 300}]})");
    dir.write("typo.json", R"({"duration": 0.2, "voices": [{"wave": "square", "frequency": 300}]})");
    // A file without the .json extension is passed over: it adds neither to the loaded count nor
    // to the errors.
    dir.write("notes.txt", "not a recipe");
    AudioLibrary lib;
    auto report = lib.loadDirectory(dir.path());
    EXPECT_EQ(report.loaded, 2);
    ASSERT_EQ(report.errors.size(), 1u);
    // The message has to name the file and the path to the field inside it, down to the index of
    // the voice.
    EXPECT_NE(report.errors[0].find("typo.json: voices[0].frequency: unknown field"), std::string::npos)
        << report.errors[0];
    EXPECT_FALSE(report.ok());
    ASSERT_NE(lib.find("beep"), nullptr);
    EXPECT_EQ(lib.find("beep")->name, "beep");
    EXPECT_NEAR(lib.find("boop")->length(), 0.2f, 1e-3f);
    EXPECT_EQ(lib.find("typo"), nullptr);
    EXPECT_EQ(lib.find("notes"), nullptr);
    EXPECT_EQ(lib.find(""), nullptr);
    // The comparison depends on order, while a directory is iterated in no specified order, so
    // names() must keep an order of its own.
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
    // Taken before 500 more clips go in, enough growth to make a contiguous container reallocate
    // and leave this pointer dangling.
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
    // "boom" and the 500 numbered clips; the refused duplicate is not counted.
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
    // A clip is named after its file without the directory, so both directories share one set of
    // names and the second "beep" collides.
    auto report = lib.loadDirectory(b.path());
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("already loaded"), std::string::npos);
}

TEST(AudioLibrary, TheSilentDeviceGetsLengthsWithoutSamples) {
    TempDir dir;
    dir.write("beep.json", kBeep);
    // 1.25 s at 22050 Hz is 27562.5 frames, so both modes must round the half frame the same way
    // for the counts below to agree.
    dir.write("tune.json", R"({"duration": 1.25, "sampleRate": 22050, "voices": [{"wave": "saw", "freq": 110}]})");
    AudioLibrary rendered, described;
    ASSERT_TRUE(rendered.loadDirectory(dir.path(), AudioLibrary::Samples::Now).ok());
    ASSERT_TRUE(described.loadDirectory(dir.path(), AudioLibrary::Samples::Never).ok());
    for (const char* name : {"beep", "tune"}) {
        const AudioClip* r = rendered.find(name);
        const AudioClip* d = described.find(name);
        ASSERT_TRUE(r && d) << name;
        EXPECT_TRUE(d->samples.empty() && d->pcm.empty()) << name;
        EXPECT_EQ(d->frameCount(), r->pcm.size()) << name;
        EXPECT_TRUE(r->samples.empty()) << "kept as 16-bit samples only: " << name;
        EXPECT_EQ(d->sampleRate, r->sampleRate) << name;
        EXPECT_EQ(d->length(), r->length()) << name;
    }
    EXPECT_EQ(described.rendered(), 0);
}

TEST(AudioLibrary, BackgroundSynthesisGivesTheSameSamples) {
    TempDir dir;
    dir.write("beep.json", kBeep);
    // The fixed seed makes the noise repeatable, so two separate renderings can be compared sample
    // for sample.
    dir.write("boop.json", R"({"duration": 0.3, "voices": [{"wave": "noise", "seed": 3}]})");
    AudioLibrary now, later;
    ASSERT_TRUE(now.loadDirectory(dir.path(), AudioLibrary::Samples::Now).ok());
    ASSERT_TRUE(later.loadDirectory(dir.path(), AudioLibrary::Samples::Background).ok());
    // Asking for a clip puts it first in line; its length is known before its samples.
    const AudioClip* boop = later.find("boop");
    ASSERT_NE(boop, nullptr);
    // Only the frame count of the background clip is read here; its pcm may still be in the making
    // on another thread.
    EXPECT_EQ(boop->frameCount(), now.find("boop")->pcm.size());
    later.waitUntilReady();
    for (const char* name : {"beep", "boop"}) {
        ASSERT_TRUE(later.find(name)->samplesReady()) << name;
        EXPECT_EQ(later.find(name)->pcm, now.find(name)->pcm) << name;
    }
    // One rendering per clip: asking for "boop" early changes its turn and does not render it
    // twice.
    EXPECT_EQ(later.rendered(), 2);
}

TEST(AudioLibrary, TheDiskCacheServesASecondStartAndFollowsTheRecipe) {
    TempDir dir, cacheDir;
    dir.write("beep.json", kBeep);
    DiskCache cache(cacheDir.path());
    const std::uint64_t key = AudioLibrary::cacheKey(kBeep);
    // Kept outside the blocks below, each of which stands for a new start of the program with the
    // same cache directory.
    std::vector<std::int16_t> fresh;
    {
        AudioLibrary first;
        ASSERT_TRUE(first.loadDirectory(dir.path(), AudioLibrary::Samples::Now, cache).ok());
        EXPECT_EQ(first.rendered(), 1);
        fresh = first.find("beep")->pcm;
        ASSERT_TRUE(fs::exists(cache.pathFor("sounds", key)));
    }
    {
        AudioLibrary second;
        ASSERT_TRUE(second.loadDirectory(dir.path(), AudioLibrary::Samples::Background, cache).ok());
        // The hit is counted only once the background work is done, so the counters are read after
        // the wait.
        second.waitUntilReady();
        EXPECT_EQ(second.cacheHits(), 1);
        EXPECT_EQ(second.rendered(), 0);
        EXPECT_EQ(second.find("beep")->pcm, fresh);
    }
    // A damaged entry is rebuilt, not played.
    {
        // Opened for reading and writing so that the rest of the entry survives; output mode alone
        // would truncate it. The block closes the file before the next load.
        std::fstream f(cache.pathFor("sounds", key), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        f.put('\x7f');
    }
    {
        AudioLibrary third;
        ASSERT_TRUE(third.loadDirectory(dir.path(), AudioLibrary::Samples::Now, cache).ok());
        EXPECT_EQ(third.cacheHits(), 0);
        EXPECT_EQ(third.rendered(), 1);
        EXPECT_EQ(third.find("beep")->pcm, fresh);
        EXPECT_TRUE(cache.read("sounds", key)) << "the rebuilt entry is written again";
    }
    // Another recipe under the same name is another key: the old rendering is never used.
    const std::string changed = R"({"duration": 0.1, "voices": [{"wave": "sine", "freq": 900}]})";
    EXPECT_NE(AudioLibrary::cacheKey(changed), key);
    dir.write("beep.json", changed);
    AudioLibrary fourth;
    ASSERT_TRUE(fourth.loadDirectory(dir.path(), AudioLibrary::Samples::Now, cache).ok());
    EXPECT_EQ(fourth.rendered(), 1);
    EXPECT_NE(fourth.find("beep")->pcm, fresh);
}

TEST(AudioLibrary, AForeignCacheEntryOfTheRightKeyIsNotTrusted) {
    // A checksummed file whose contents disagree with the recipe (say, from an
    // older build that forgot to raise the version) is rebuilt.
    TempDir dir, cacheDir;
    dir.write("beep.json", kBeep);
    DiskCache cache(cacheDir.path());
    // Written through DiskCache itself, so the entry passes the cache's own check and only the
    // comparison with the recipe can turn it down.
    std::vector<std::uint8_t> wrong(16 + 8 * sizeof(float), 0);
    wrong[0] = 0x44; // rate 44100 would be 0x44ac; this one is nonsense
    ASSERT_TRUE(cache.write("sounds", AudioLibrary::cacheKey(kBeep), wrong));
    AudioLibrary lib;
    ASSERT_TRUE(lib.loadDirectory(dir.path(), AudioLibrary::Samples::Now, cache).ok());
    EXPECT_EQ(lib.cacheHits(), 0);
    // 0.1 s at 44100 Hz, which shows the clip was rendered from the recipe and not taken from the
    // eight-value entry.
    EXPECT_EQ(lib.find("beep")->pcm.size(), 4410u);
}

} // namespace
} // namespace dl
