/*
 * Checks that settings and control bindings survive a trip through the preference store, and that
 * unusable entries give way to defaults. The settings tests fill a store, read a GameSettings from
 * it and compare fields; the stored-binding test loads into the input table of a running engine. A
 * sink on the shared logger tells a silent default from a reported one. It sees only what is
 * logged while it is attached, so it has to exist before the read or load under test.
 */
#include "profile/GameSettings.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "engine/core/Log.h"
#include "engine/core/MemoryPreferences.h"
#include "profile/ProfileKeys.h"
#include "engine/input/Input.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

// Catches the log lines of one test.
class LogLines {
  public:
    // The ring buffer holds the last 64 messages; anything older would be overwritten and missing
    // from all().
    LogLines() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
        // The pattern keeps the message text alone, without time or level, so a search for a key
        // can match nothing but the message.
        sink_->set_pattern("%v");
        log().sinks().push_back(sink_);
    }
    ~LogLines() {
        auto& s = log().sinks();
        // Removes this sink by pointer and leaves the logger's others in place. Without it the
        // logger's shared ownership would keep the sink alive and filling through later tests.
        s.erase(std::remove(s.begin(), s.end(), sink_), s.end());
    }
    std::string all() const {
        std::string out;
        // Formatted lines bring their own line endings, so they are joined without a separator.
        // With nothing logged the result is the empty string the fresh-profile test expects.
        for (const auto& l : sink_->last_formatted()) out += l;
        return out;
    }

  private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

TEST(GameSettings, WrittenValuesReadBack) {
    MemoryPreferences p;
    GameSettings s;
    // The sizes, cap and volumes differ from the defaults the fallback test expects (1280, 720, 60
    // and 1), so a value lost on the way out or back cannot pass as a default.
    s.windowWidth = 1600;
    s.windowHeight = 900;
    s.fullScreen = true;
    s.vsync = true;
    s.frameCap = 30;
    s.musicVolume = 0.25f;
    s.effectsVolume = 0.5f;
    s.reducedMotion = true;
    s.tiltSpeed = 0.005f;
    s.write(p);
    EXPECT_EQ(p.getString(key::fullScreen), "true") << "flags are stored as the strings true and false";
    const GameSettings r = GameSettings::read(p);
    EXPECT_EQ(r.windowWidth, 1600);
    EXPECT_EQ(r.windowHeight, 900);
    EXPECT_TRUE(r.fullScreen);
    EXPECT_TRUE(r.vsync);
    EXPECT_EQ(r.frameCap, 30);
    EXPECT_FLOAT_EQ(r.musicVolume, 0.25f);
    EXPECT_FLOAT_EQ(r.effectsVolume, 0.5f);
    EXPECT_TRUE(r.reducedMotion);
    EXPECT_FLOAT_EQ(r.tiltSpeed, 0.005f);
}

TEST(GameSettings, AFreshProfileGetsTheDefaultsWithoutComplaint) {
    MemoryPreferences p;
    // The store is empty here. A missing entry is the normal state of a new profile and must be
    // told apart from a bad one, which does get a log line.
    LogLines lines;
    const GameSettings r = GameSettings::read(p);
    const GameSettings d;
    EXPECT_EQ(r.windowWidth, d.windowWidth);
    EXPECT_EQ(r.frameCap, d.frameCap);
    EXPECT_FALSE(r.fullScreen);
    EXPECT_EQ(lines.all(), "");
}

TEST(GameSettings, ABadStoredValueFallsBackToItsDefaultWithALogLine) {
    // One bad entry per case: store plants it, fellBack checks the field it belongs to, and key is
    // both the text the log must mention and the entry that must still exist afterwards.
    struct Case {
        const char* label;
        std::function<void(Preferences&)> store;
        std::function<bool(const GameSettings&)> fellBack;
        const char* key;
    };
    // The cases cover values out of range, NaN, wrong text and the wrong kind of entry. NaN
    // compares false with any bound, so a test of the form "below 0 or above 1" would let it
    // through; a range check has to reject it explicitly or ask whether the value lies inside.
    const Case cases[] = {
        {"a window too narrow", [](Preferences& p) { p.setInt(key::windowWidth, 100); },
         [](const GameSettings& s) { return s.windowWidth == 1280; }, "windowWidth"},
        {"a negative height", [](Preferences& p) { p.setInt(key::windowHeight, -5); },
         [](const GameSettings& s) { return s.windowHeight == 720; }, "windowHeight"},
        {"a frame cap above 60", [](Preferences& p) { p.setInt(key::frameCap, 500); },
         [](const GameSettings& s) { return s.frameCap == 60; }, "frameCap"},
        {"a volume above 1", [](Preferences& p) { p.setFloat(key::musicVolume, 3.0f); },
         [](const GameSettings& s) { return s.musicVolume == 1.0f; }, "musicVolume"},
        {"a NaN volume", [](Preferences& p) { p.setFloat(key::effectsVolume, std::nanf("")); },
         [](const GameSettings& s) { return s.effectsVolume == 1.0f; }, "effectsVolume"},
        {"a flag that is not true or false", [](Preferences& p) { p.setString(key::fullScreen, "yes"); },
         [](const GameSettings& s) { return !s.fullScreen; }, "fullScreen"},
        {"a flag stored as an integer", [](Preferences& p) { p.setInt(key::reducedMotion, 1); },
         [](const GameSettings& s) { return !s.reducedMotion; }, "reducedMotion"},
        {"steering off the slider", [](Preferences& p) { p.setFloat(key::tiltSpeed, 0.5f); },
         [](const GameSettings& s) { return s.tiltSpeed == GameSettings::kDefaultTiltSpeed; }, "tiltSpeed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MemoryPreferences p;
        c.store(p);
        LogLines lines;
        const GameSettings s = GameSettings::read(p);
        EXPECT_TRUE(c.fellBack(s));
        EXPECT_NE(lines.all().find(c.key), std::string::npos) << lines.all();
        // The fallback applies to the returned settings only; read must not erase or overwrite
        // what is stored.
        EXPECT_TRUE(p.hasKey(c.key)) << "the stored entry is left for the player to change";
    }
}

} // namespace
} // namespace dl

namespace dl {
namespace {

TEST(StoredControls, SwappedKeysLoadAndABadListKeepsItsDefault) {
    auto e = test::makeEngine();
    Preferences& p = e->prefs();
    p.setString(key::keyBindingPrefix + "punch", "K");
    p.setString(key::keyBindingPrefix + "kick", "J");
    // One unknown name spoils the whole list. PadLeftTrigger+ is valid by itself, yet fire keeps
    // its default PadY and is named in the log.
    p.setString(key::padBindingPrefix + "fire", "PadLeftTrigger+,PadNoSuchButton");
    p.setString(key::keyBindingPrefix + "shield", "J"); // already the kick's now
    LogLines lines;
    loadBindings(*e);
    // The second argument of deviceText picks the device: false gives the keyboard text, true the
    // pad text.
    const InputBindings& b = e->input().bindings();
    EXPECT_EQ(b.deviceText(b.find("punch"), false), "K");
    EXPECT_EQ(b.deviceText(b.find("kick"), false), "J");
    EXPECT_EQ(b.deviceText(b.find("fire"), true), "PadY");
    EXPECT_EQ(b.deviceText(b.find("shield"), false), "E");
    EXPECT_NE(lines.all().find("fire"), std::string::npos);
    EXPECT_NE(lines.all().find("shield"), std::string::npos);
}

TEST(StoredControls, NamesOfEveryDefaultControlReadBack) {
    // A newly constructed table already holds the default controls, so the loops need no engine or
    // profile.
    InputBindings b;
    for (int i = 0; i < b.actionCount(); ++i)
        for (const Binding& c : b.bindings(i)) {
            Binding back;
            // The assertion ends the test on a name that does not parse, before back is compared
            // without having been filled.
            ASSERT_TRUE(bindingFromName(bindingName(c), back)) << bindingName(c);
            EXPECT_EQ(back, c) << bindingName(c);
        }
    Binding x;
    EXPECT_FALSE(bindingFromName("PadLeftX", x)) << "an axis needs its side";
    EXPECT_FALSE(bindingFromName("", x));
    EXPECT_EQ(b.rebind("punch", Binding::key(Key::Escape)), -2) << "Escape is the back key";
}

} // namespace
} // namespace dl
