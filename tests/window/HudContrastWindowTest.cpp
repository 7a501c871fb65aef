// The race HUD reads on every track look: screenshots of a race on each of
// the three looks (the game's own --screenshot, ridden by the autopilot), and
// on each the contrast of every HUD text against the plate behind it,
// measured on the pixels, is at least 4.5:1 (the usual rule for body text).
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct TempFolder {
    TempFolder() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("dustline-hud-contrast-" + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    bool load(const std::string& file) {
        int n = 0;
        unsigned char* p = stbi_load(file.c_str(), &w, &h, &n, 3);
        if (!p) return false;
        rgb.assign(p, p + std::size_t(w) * std::size_t(h) * 3);
        stbi_image_free(p);
        return true;
    }
    // Relative luminance of a pixel (sRGB).
    double luminance(int x, int y) const {
        const unsigned char* c = &rgb[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
        auto lin = [](unsigned char v) {
            double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c[0]) + 0.7152 * lin(c[1]) + 0.0722 * lin(c[2]);
    }
};

// A text's box on the 1280x720 screen: the plate is what most of its pixels
// show, the text its brightest pixels (light text on a dark plate).
struct TextBox {
    const char* what;
    int x0, y0, x1, y1;
};

// Boxes as laid out by tools/scenegen/hud.py, raceHud.json and weapons.py, a
// few pixels inside each text's rect so no plate edge is measured.
const TextBox kTexts[] = {
    {"coin count", 92, 20, 200, 76},
    {"STEER", 96, 100, 176, 136},
    {"HEALTH label", 470, 22, 560, 42},
    {"distance", 700, 24, 876, 58},
    {"speed", 700, 62, 876, 94},
    {"PUNCH", 16, 664, 144, 696},
    {"KICK", 1136, 664, 1264, 696},
    {"left steering arrow", 30, 400, 170, 520},
    {"right steering arrow", 1110, 400, 1250, 520},
    {"bullets", 1074, 284, 1141, 326},
};

double contrast(const Image& img, const TextBox& b) {
    std::vector<double> l;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) l.push_back(img.luminance(x, y));
    std::sort(l.begin(), l.end());
    const double plate = l[l.size() / 2];
    const double text = l[std::size_t(double(l.size() - 1) * 0.995)];
    return (text + 0.05) / (plate + 0.05);
}

TEST(HudContrast, EveryHudTextReadsAgainstItsPlateOnEveryTrackLook) {
    TempFolder dir;
    // Level 1 rides the canyon, 2 the mesa, 3 the dune. One after the other:
    // windows over each other on one display may not own their pixels.
    const struct {
        int level;
        const char* look;
    } looks[] = {{1, "canyon"}, {2, "mesa"}, {3, "dune"}};
    std::string cmd;
    for (const auto& l : looks) {
        const auto d = dir.path / l.look;
        cmd += std::string(DUSTLINE_BINARY) + " --window 1280x720 --level " + std::to_string(l.level) +
               " --autopilot --frames 900 --screenshot " + (d / "shot.png").string() + " --profile-dir " +
               d.string() + " > " + (dir.path / (std::string(l.look) + ".log")).string() + " 2>&1; ";
    }
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << cmd;
    for (const auto& l : looks) {
        Image img;
        const auto png = dir.path / l.look / "shot.png";
        ASSERT_TRUE(img.load(png.string())) << l.look << ": no screenshot at " << png;
        ASSERT_EQ(img.w, 1280);
        ASSERT_EQ(img.h, 720);
        for (const TextBox& b : kTexts)
            EXPECT_GE(contrast(img, b), 4.5) << l.look << ": " << b.what;
    }
}

} // namespace
