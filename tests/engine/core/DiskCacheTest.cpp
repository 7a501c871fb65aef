/*
 * Checks that DiskCache returns a payload only for the kind and key it was written under, and only
 * while the file on disk is intact. The tests that store entries work in temporary directories,
 * damage the files directly and expect the read to come back empty instead of throwing. The last
 * test changes environment variables, which the whole process shares, and puts them back at the
 * end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/DiskCache.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// XOR with a non-zero value is sure to change the byte. The offset must lie inside the file: past
// the end the read fails, the stream stays in its failed state and nothing is written.
void flipByte(const fs::path& file, std::streamoff at) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(at);
    char c = 0;
    f.get(c);
    // Reading moved the shared file position on by one, and a file stream needs a seek between
    // reading and writing.
    f.seekp(at);
    f.put(char(c ^ 0x5a));
}

TEST(DiskCache, ReadsBackWhatItWrote) {
    test::TempDir dir;
    DiskCache cache(dir.path());
    const auto payload = bytes("samples of a sound");
    ASSERT_TRUE(cache.write("sounds", 42, payload));
    auto got = cache.read("sounds", 42);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, payload);
    EXPECT_FALSE(cache.read("sounds", 43)) << "another key is another entry";
    EXPECT_FALSE(cache.read("textures", 42)) << "another kind is another entry";
}

TEST(DiskCache, ADamagedOrForeignFileReadsAsAbsent) {
    const auto payload = bytes("0123456789abcdef0123456789abcdef");
    struct Case {
        const char* label;
        // Gets the path of the entry to damage and that of a second, intact entry; only the last
        // case uses the second.
        void (*spoil)(const fs::path& file, const fs::path& other);
    } cases[] = {
        {"a flipped payload byte", [](const fs::path& f, const fs::path&) { flipByte(f, 40); }},
        {"a flipped header byte", [](const fs::path& f, const fs::path&) { flipByte(f, 2); }},
        {"a truncated file", [](const fs::path& f, const fs::path&) { fs::resize_file(f, fs::file_size(f) - 3); }},
        {"bytes added at the end", [](const fs::path& f, const fs::path&) { std::ofstream(f, std::ios::app) << "x"; }},
        {"an empty file", [](const fs::path& f, const fs::path&) { fs::resize_file(f, 0); }},
        {"the entry of another key", [](const fs::path& f, const fs::path& o) {
             fs::copy_file(o, f, fs::copy_options::overwrite_existing);
         }},
    };
    for (const Case& c : cases) {
        // A new directory for each case, so no damage carries over to the next.
        test::TempDir dir;
        DiskCache cache(dir.path());
        ASSERT_TRUE(cache.write("sounds", 1, payload));
        // Same payload under another key. Copied over the first entry it is still a whole file, so
        // the entry itself must tell which key it belongs to.
        ASSERT_TRUE(cache.write("sounds", 2, payload));
        c.spoil(cache.pathFor("sounds", 1), cache.pathFor("sounds", 2));
        EXPECT_FALSE(cache.read("sounds", 1)) << c.label;
        // Writing again repairs the entry.
        ASSERT_TRUE(cache.write("sounds", 1, payload)) << c.label;
        EXPECT_TRUE(cache.read("sounds", 1)) << c.label;
    }
}

TEST(DiskCache, WithoutADirectoryItKeepsNothing) {
    // The braces matter: with round brackets this line would declare a function instead of a
    // cache.
    DiskCache cache{fs::path()};
    EXPECT_FALSE(cache.enabled());
    EXPECT_FALSE(cache.write("sounds", 1, bytes("x")));
    EXPECT_FALSE(cache.read("sounds", 1));
}

TEST(DiskCache, LivesUnderTheUsersCacheFolder) {
    const char* savedXdg = std::getenv("XDG_CACHE_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied into strings because the setenv calls below may invalidate the pointers that getenv
    // returned.
    const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
    ::setenv("XDG_CACHE_HOME", "/tmp/xdg", 1);
    ::setenv("HOME", "/home/rider", 1);
    EXPECT_EQ(DiskCache::defaultDirectory(), fs::path("/tmp/xdg/dustline"));
    ::setenv("XDG_CACHE_HOME", "relative/dir", 1); // not absolute: ignored
    EXPECT_EQ(DiskCache::defaultDirectory(), fs::path("/home/rider/.cache/dustline"));
    ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(DiskCache::defaultDirectory(), fs::path("/home/rider/.cache/dustline"));
    ::unsetenv("HOME");
    // With neither variable set there is no place for a cache, and the empty path is what turns
    // DiskCache off, as the test above shows.
    EXPECT_EQ(DiskCache::defaultDirectory(), fs::path());
    // Both variables are unset by now, so one that was absent before needs no action. The checks
    // above use EXPECT, not ASSERT, so a failure still gets as far as this.
    if (savedXdg) ::setenv("XDG_CACHE_HOME", xdg.c_str(), 1);
    if (savedHome) ::setenv("HOME", home.c_str(), 1);
}

} // namespace
} // namespace dl
