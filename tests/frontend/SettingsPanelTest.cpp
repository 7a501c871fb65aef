// The settings screen in the race: opened from the pause screen, every change
// stored and applied at once, and the controls remapped with clashes refused.
#include "frontend/SettingsPanel.h"

#include <gtest/gtest.h>

#include "engine/core/Preferences.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "profile/ProfileKeys.h"
#include "player/tiltControl.h"
#include "race/RaceFixture.h"

namespace dl {
namespace {

// Exercises the settings screen on top of a paused race and over the main menu. A change goes
// through the panel to the preferences, to the running engine and to the label on screen, and the
// tests compare these places with each other. The fake display records the last values it was
// given, so window settings can be checked without touching a real window. Much of the rest
// concerns who receives a key press: a rebind in progress comes first, then the open panel, and
// only after that the race or the menu underneath.
struct FakeDisplay : Display {
    int width = 0, height = 0, cap = 0, calls = 0;
    bool fullscreen = false, vsync = false;
    void setWindowMode(int w, int h, bool fs) override {
        width = w, height = h, fullscreen = fs;
        ++calls;
    }
    void setVsync(bool on) override { vsync = on; }
    void setFrameCap(int fps) override { cap = fps; }
};

// Brings every test to the same start: a race in Pause with the settings panel open and its
// component at hand. The failing step in the set-up ends the test early, so the bodies can use the
// panel pointer without checking it.
class SettingsInRace : public ::testing::Test {
  protected:
    void SetUp() override {
        race.startRacing();
        race.frames(2);
        race.tapKey(Key::P);
        ASSERT_EQ(race.gameMode(), "Pause");
        ASSERT_TRUE(race.tap("graphics/pausePanel/frame/settings"));
        race.frames(1);
        ASSERT_TRUE(race.active("graphics/settingsPanel"));
        panel = race.find("graphics/settingsPanel")->getComponent<SettingsPanel>();
        ASSERT_NE(panel, nullptr);
    }
    std::string message() { return panel->messageText.get()->text; }
    std::string label(const std::string& path) {
        return race.find("graphics/settingsPanel/frame/" + path)->getComponent<Text>()->text;
    }

    test::Race race;
    SettingsPanel* panel = nullptr;
};

TEST_F(SettingsInRace, KeysPressedInThePanelNeverReachTheRaceAndEscapeClosesIt) {
    // The same key resumes the race at the end of this test, once the panel is closed, so here it
    // is the open panel that holds it back.
    race.tapKey(Key::P);
    EXPECT_EQ(race.gameMode(), "Pause") << "P went through the panel to the race";
    race.tapKey(Key::Escape);
    EXPECT_FALSE(race.active("graphics/settingsPanel"));
    EXPECT_EQ(race.gameMode(), "Pause") << "the Escape that closed the panel also resumed the race";
    race.tapKey(Key::P);
    EXPECT_EQ(race.gameMode(), "Idle");
}

TEST_F(SettingsInRace, EachChangeIsStoredAndAppliedAtOnce) {
    auto display = std::make_shared<FakeDisplay>();
    // Installed after the set-up, so whatever it records comes from the changes below. The local
    // pointer is kept to read the values back.
    race.engine().services().display = display;
    panel->nextWindowSize();
    EXPECT_EQ(race.prefs().getInt(key::windowWidth), 1600);
    EXPECT_EQ(display->width, 1600);
    EXPECT_EQ(label("size/label"), "1600 x 900");
    panel->toggleFullScreen();
    EXPECT_TRUE(display->fullscreen);
    EXPECT_EQ(race.prefs().getString(key::fullScreen), "true");
    panel->toggleVsync();
    EXPECT_TRUE(display->vsync);
    panel->toggleFrameCap();
    EXPECT_EQ(display->cap, 30);
    EXPECT_EQ(label("frameCap/label"), "30 FPS");
    panel->toggleReducedMotion();
    EXPECT_TRUE(race.engine().userSettings().reducedMotion);
    EXPECT_EQ(race.prefs().getString(key::reducedMotion), "true");
    panel->musicSlider.get()->setValue(0.2f);
    // Called by hand after moving the slider, so the test does not depend on the slider reporting
    // its own change.
    panel->musicChanged();
    EXPECT_FLOAT_EQ(race.engine().userSettings().musicVolume, 0.2f);
    EXPECT_FLOAT_EQ(race.prefs().getFloat(key::musicVolume), 0.2f);
    panel->steerSlider.get()->setValue(0.005f);
    panel->steerChanged();
    EXPECT_FLOAT_EQ(race.prefs().getFloat(key::tiltSpeed), 0.005f);
    EXPECT_FLOAT_EQ(race.engine().findObjectOfType<tiltControl>(true)->tiltSpeed, 0.005f)
        << "the race steers with the new sensitivity at once";
}

TEST_F(SettingsInRace, AKeyAnotherActionHoldsIsShownAndRefused) {
    panel->rebindKey("punch");
    // A frame passes between asking for a rebind and pressing the key, so the request is already
    // pending when the key arrives.
    race.frames(1);
    race.tapKey(Key::K);
    EXPECT_NE(message().find("K is already KICK"), std::string::npos) << message();
    const InputBindings& b = race.engine().input().bindings();
    EXPECT_EQ(b.deviceText(b.find("punch"), false), "J");
    EXPECT_EQ(b.deviceText(b.find("kick"), false), "K");
    // A refused key must leave no trace: punch stays on J, kick stays on K and nothing is written
    // to the profile.
    EXPECT_FALSE(race.prefs().hasKey(key::keyBindingPrefix + "punch"));
    EXPECT_EQ(panel->capturing, "punch") << "still waiting for a free key";
    // While a capture is pending, Escape ends only the capture; it would take a second press to
    // close the panel.
    race.tapKey(Key::Escape);
    EXPECT_EQ(panel->capturing, "");
    EXPECT_TRUE(race.active("graphics/settingsPanel")) << "Escape cancels the rebind before it closes the panel";
}

TEST_F(SettingsInRace, ARebindIsStoredShownAndResetToTheDefaults) {
    panel->rebindKey("punch");
    race.frames(1);
    race.tapKey(Key::H);
    EXPECT_EQ(race.prefs().getString(key::keyBindingPrefix + "punch"), "H");
    EXPECT_EQ(label("controls/punch/key/label"), "H");
    panel->rebindPad("punch");
    race.frames(1);
    // Pushes the stick fully to the left from the frame hook, so the movement arrives as input
    // during the frame that is waiting for it.
    race.engine().beforeFrame = [](Engine& e) { e.input().setPadAxis(PadAxis::RightX, -1.0f); };
    race.frames(1);
    race.engine().beforeFrame = nullptr;
    EXPECT_EQ(race.prefs().getString(key::padBindingPrefix + "punch"), "PadRightX-");
    EXPECT_EQ(label("controls/punch/pad/label"), "R-stick left");
    const InputBindings& b = race.engine().input().bindings();
    // The stored name keeps the axis and its direction but not how far it was pushed, so half a
    // push to the left finds the same action.
    EXPECT_EQ(b.actionUsing(Binding::axis(PadAxis::RightX, -0.5f)), b.find("punch"));
    panel->resetControls();
    EXPECT_EQ(b.deviceText(b.find("punch"), false), "J");
    // A reset removes the stored key instead of saving the default, so an absent entry means that
    // the default applies.
    EXPECT_FALSE(race.prefs().hasKey(key::keyBindingPrefix + "punch"));
    EXPECT_EQ(label("controls/punch/key/label"), "J");
}

// Without a mouse: Tab (or the arrows, a controller's d-pad) moves over the
// screen's buttons and Enter presses one; the Enter that ends a rebind presses nothing.
TEST_F(SettingsInRace, TheKeyboardWorksTheScreenAndARebindTakesEvenEnter) {
    race.tapKey(Key::Tab);
    race.tapKey(Key::Enter);
    EXPECT_EQ(race.prefs().getInt(key::windowWidth), 1600) << "Tab and Enter pressed WINDOW SIZE";
    // The focus is still on WINDOW SIZE from the Tab above. An Enter that leaked past the rebind
    // would step the width on from 1600, and the last width check would catch it.
    panel->rebindKey("boost");
    race.frames(1);
    race.tapKey(Key::Enter);
    EXPECT_EQ(race.prefs().getString(key::keyBindingPrefix + "boost"), "Enter");
    EXPECT_EQ(race.prefs().getInt(key::windowWidth), 1600) << "the rebind's Enter pressed the focused button too";
    EXPECT_EQ(race.gameMode(), "Pause");
}

TEST(SettingsFocus, LosingFocusPausesTheRaceAndOnlyThePlayerResumesIt) {
    test::Race race;
    race.startRacing();
    race.frames(2);
    race.engine().input().setFocus(false);
    race.frames(1);
    EXPECT_EQ(race.gameMode(), "Pause");
    EXPECT_TRUE(race.active("graphics/pausePanel"));
    race.engine().input().setFocus(true);
    // Thirty frames with the focus back give an unwanted automatic resume time to show itself.
    race.frames(30);
    EXPECT_EQ(race.gameMode(), "Pause") << "the race resumed by itself";
    race.tapKey(Key::P);
    EXPECT_EQ(race.gameMode(), "Idle");
}

} // namespace
} // namespace dl

#include "app/GameFactory.h"
#include "engine/scene/SceneManager.h"
#include "frontend/MainMenuScript.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

// The main menu's settings lead to the same screen; while it is open the
// menu's own back key (which would open the quit question) stays quiet.
TEST(SettingsInMenu, TheMenuOpensTheScreenAndItsEscapeClosesOnlyTheScreen) {
    GameSetup setup;
    setup.memoryProfile = true;
    std::string err;
    auto e = createGame(setup, err);
    ASSERT_TRUE(e) << err;
    ASSERT_EQ(e->scenes().loadSceneNow("mainMenu3"), "");
    test::frames(*e, 2);
    auto* menu = e->findObjectOfType<MainMenuScript>(true);
    ASSERT_NE(menu, nullptr);
    menu->settingFtn();
    test::frames(*e, 30);
    GameObject* button = e->findPath("ui/settingPanel/moreSettingsButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->getComponent<Button>());
    button->getComponent<Button>()->click();
    test::frames(*e, 1);
    ASSERT_TRUE(e->findPath("settingsPanel")->activeInHierarchy());
    // Holds the key down for one frame and releases it in the next, then clears the hook so that
    // later frames send nothing.
    auto tap = [&](Key k) {
        e->beforeFrame = [k](Engine& x) { x.input().setKey(k, true); };
        test::frames(*e, 1);
        e->beforeFrame = [k](Engine& x) { x.input().setKey(k, false); };
        test::frames(*e, 1);
        e->beforeFrame = nullptr;
    };
    tap(Key::Escape);
    EXPECT_FALSE(e->findPath("settingsPanel")->activeInHierarchy());
    EXPECT_FALSE(e->findPath("ui/quitPanel")->activeInHierarchy()) << "the Escape reached the menu too";
}

} // namespace
} // namespace dl

#include "engine/core/Preferences.h"
#include "profile/GameSettings.h"
#include "weapons/weaponAI.h"

namespace dl {
namespace {

// A rebound bat swing: the race answers to the new key and no longer to the old.
TEST(SettingsRebound, TheRaceSwingsTheBatOnTheNewKeyOnly) {
    test::Race race;
    // Stored before the bindings are loaded, because loading is what carries the profile's keys
    // into the running input.
    race.prefs().setString(key::keyBindingPrefix + "leftWeapon", "H");
    loadBindings(race.engine());
    race.startRacing();
    race.frames(2);
    auto* w = race.engine().findObjectOfType<weaponAI>(true);
    ASSERT_NE(w, nullptr);
    // The old key goes first: after H the flag could still be set, and Z would be blamed for a
    // swing it did not start.
    race.tapKey(Key::Z);
    EXPECT_FALSE(w->BatLeftAttack) << "Z still swings";
    race.tapKey(Key::H);
    EXPECT_TRUE(w->BatLeftAttack) << "H does not swing";
}

} // namespace
} // namespace dl
