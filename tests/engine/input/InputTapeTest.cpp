// The recording's frames and file: what goes in comes back bit for bit, and a
// file that was cut, damaged or written by another format is refused with its
// reason rather than played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputTape.h"

namespace dl {
namespace {

std::vector<TapeFrame> sampleFrames() {
    std::vector<TapeFrame> frames;
    double now = 0.0;
    for (int i = 0; i < 400; ++i) {
        TapeFrame f;
        // Mostly on the 60 Hz beat, with a few late and early frames.
        f.dt = (i % 37 == 5) ? 0.0412 : (i % 53 == 7) ? 0.0101 : 1.0 / 60.0;
        now += f.dt;
        f.now = (i % 91 == 3) ? now + 0.0005 : now;
        now = f.now;
        if (i >= 20 && i < 80) f.input.keysHeld[0] = std::uint64_t(1) << 7;
        if (i == 20) f.input.keysDown[0] = std::uint64_t(1) << 7;
        if (i >= 100 && i < 104) {
            f.input.touchCount = 2;
            f.input.touches[0] = Touch{3, i == 100 ? TouchPhase::Began : TouchPhase::Moved, Vec2(10.5f + float(i), 700.25f)};
            f.input.touches[1] = Touch{Input::kMouseId, TouchPhase::Stationary, Vec2(1270.0f, 5.0f)};
        }
        if (i % 50 < 25) f.input.holds[2] = 1;
        f.input.actionsHeld = i > 300 ? 0x5 : 0;
        f.input.padAxes[1] = i > 350 ? -0.75f : 0.0f;
        f.input.focus = i < 390;
        frames.push_back(f);
    }
    return frames;
}

std::vector<std::uint8_t> sampleFile(std::vector<TapeFrame>& frames) {
    frames = sampleFrames();
    InputTapeWriter w;
    for (const auto& f : frames) w.append(f);
    return encodeTapeFile(R"({"frames":400})", w.bytes());
}

TEST(InputTape, FramesComeBackExactly) {
    std::vector<TapeFrame> frames;
    auto file = sampleFile(frames);
    std::string header, why;
    std::vector<std::uint8_t> body;
    ASSERT_TRUE(decodeTapeFile(file, header, body, why)) << why;
    EXPECT_EQ(header, R"({"frames":400})");
    InputTapeReader r(body.data(), body.size(), std::uint32_t(frames.size()));
    TapeFrame f;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ASSERT_TRUE(r.next(f)) << "frame " << i << ": " << r.error();
        EXPECT_EQ(f.dt, frames[i].dt) << "frame " << i;
        EXPECT_EQ(f.now, frames[i].now) << "frame " << i;
        EXPECT_TRUE(f.input == frames[i].input) << "frame " << i;
    }
    EXPECT_FALSE(r.next(f));
    EXPECT_TRUE(r.consumedExactly());
    // Unchanged frames on the beat cost a byte each before compression.
    EXPECT_LT(file.size(), 1500u);
}

TEST(InputTape, DamagedFilesAreRefusedWithTheirReason) {
    std::vector<TapeFrame> frames;
    const auto good = sampleFile(frames);
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)); };
    auto flipped = [&](std::size_t at) {
        auto b = good;
        b[at] ^= 0x40;
        return b;
    };
    auto format = good;
    format[8] = 7;
    auto padded = good;
    padded.push_back(0);
    const Case cases[] = {
        {"empty file", {}, "not a dustline replay"},
        {"another kind of file", std::vector<std::uint8_t>{'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0}, "not a dustline replay"},
        {"cut inside the head", cut(20), "cut short"},
        {"cut in the middle of the body", cut(good.size() / 2), "cut short"},
        {"last byte missing", cut(good.size() - 1), "cut short"},
        {"a byte after the end", padded, "bytes after its end"},
        {"a flipped bit in the body", flipped(good.size() - 10), "checksum"},
        {"a flipped bit in the checksum", flipped(30), "checksum"},
        {"another format", format, "format 7"},
    };
    for (const auto& c : cases) {
        std::string header, why;
        std::vector<std::uint8_t> body;
        EXPECT_FALSE(decodeTapeFile(c.bytes, header, body, why)) << c.label;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.label << ": " << why;
    }
}

TEST(InputTape, FramesCutShortOrMalformedStopTheReader) {
    const auto frames = sampleFrames();
    InputTapeWriter w;
    for (const auto& f : frames) w.append(f);
    const auto& bytes = w.bytes();
    TapeFrame f;
    // One frame more than was written: the reader runs out of bytes and says so.
    InputTapeReader longer(bytes.data(), bytes.size(), w.frames() + 1);
    while (longer.next(f)) {
    }
    EXPECT_NE(longer.error().find("cut short"), std::string::npos) << longer.error();
    // A first frame that claims to repeat the one before it.
    std::vector<std::uint8_t> bad{3};
    InputTapeReader first(bad.data(), bad.size(), 1);
    EXPECT_FALSE(first.next(f));
    EXPECT_FALSE(first.error().empty());
}

} // namespace
} // namespace dl
