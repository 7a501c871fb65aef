/*
 * Checks how keys, pad buttons and pad axes turn into named actions and hold buttons. Input is
 * written from the engine's beforeFrame callback, so it is in place when the frame works out its
 * actions, and the tests read the actions once the frame has run. The callback stays installed and
 * runs again on later frames until it is replaced or cleared.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

// One control as a backend would write it, pressed or let go.
struct Control {
    const char* name;
    // Called once per frame with the wanted state, so a control that is down is written as down
    // again and again.
    std::function<void(Input&, bool)> set;
    const char* action;
};

void key(Input& in, Key k, bool on) {
    in.setKey(k, on);
}

class DefaultBindings : public ::testing::TestWithParam<Control> {};

TEST_P(DefaultBindings, DriveTheirActionForAsLongAsTheyAreDown) {
    // Three frames are enough: the first presses, the second repeats the same state and must not
    // count as a new press, and the third lets go.
    const Control& c = GetParam();
    auto engine = test::makeEngine();
    Input& in = engine->input();
    engine->beforeFrame = [&](Engine&) { c.set(in, true); };
    engine->frame();
    EXPECT_TRUE(in.action(c.action)) << c.name;
    EXPECT_TRUE(in.actionHeld(c.action)) << c.name;
    engine->frame(); // still down: held, but pressed only once
    EXPECT_FALSE(in.action(c.action)) << c.name;
    EXPECT_TRUE(in.actionHeld(c.action)) << c.name;
    engine->beforeFrame = [&](Engine&) { c.set(in, false); };
    engine->frame();
    EXPECT_FALSE(in.actionHeld(c.action)) << c.name;
    EXPECT_TRUE(in.actionReleased(c.action)) << c.name;
}

// The sticks are let go at -0.1 and 0.3 instead of 0, so a small deflection must not count as
// held, while -0.8 and 0.9 must. The last argument turns the control's name into the test's name,
// so names have to be unique and made of characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Table, DefaultBindings,
    ::testing::Values(
        Control{"leftArrow", [](Input& in, bool on) { key(in, Key::Left, on); }, "LeftButton"},
        Control{"keyA", [](Input& in, bool on) { key(in, Key::A, on); }, "LeftButton"},
        Control{"rightArrow", [](Input& in, bool on) { key(in, Key::Right, on); }, "RightButton"},
        Control{"keyD", [](Input& in, bool on) { key(in, Key::D, on); }, "RightButton"},
        Control{"stickLeft", [](Input& in, bool on) { in.setPadAxis(PadAxis::LeftX, on ? -0.8f : -0.1f); },
                "LeftButton"},
        Control{"stickRight", [](Input& in, bool on) { in.setPadAxis(PadAxis::LeftX, on ? 0.9f : 0.3f); },
                "RightButton"},
        Control{"leftShoulder", [](Input& in, bool on) { in.setPadButton(PadButton::LeftShoulder, on); },
                "LeftButton"},
        Control{"rightShoulder", [](Input& in, bool on) { in.setPadButton(PadButton::RightShoulder, on); },
                "RightButton"},
        Control{"keyJ", [](Input& in, bool on) { key(in, Key::J, on); }, "punch"},
        Control{"padX", [](Input& in, bool on) { in.setPadButton(PadButton::X, on); }, "punch"},
        Control{"keyK", [](Input& in, bool on) { key(in, Key::K, on); }, "kick"},
        Control{"padA", [](Input& in, bool on) { in.setPadButton(PadButton::A, on); }, "kick"},
        Control{"keyQ", [](Input& in, bool on) { key(in, Key::Q, on); }, "fire"},
        Control{"keyZ", [](Input& in, bool on) { key(in, Key::Z, on); }, "leftWeapon"},
        Control{"rightTrigger",
                [](Input& in, bool on) { in.setPadAxis(PadAxis::RightTrigger, on ? 1.0f : 0.0f); },
                "rightWeapon"},
        Control{"padStart", [](Input& in, bool on) { in.setPadButton(PadButton::Start, on); }, "pause"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputBindings, SteeringActionsHoldTheHoldButtonsAlongsideOtherSources) {
    auto engine = test::makeEngine();
    Input& in = engine->input();
    engine->beforeFrame = [&](Engine&) { in.setKey(Key::Left, true); };
    engine->frame();
    EXPECT_TRUE(in.holdButton("LeftButton"));
    EXPECT_TRUE(in.holdButton("LeftButton", HoldSource::Bindings));
    EXPECT_FALSE(in.holdButton("RightButton"));
    // The controller's stick holds too; letting go of the key leaves it held.
    engine->beforeFrame = [&](Engine&) {
        in.setPadAxis(PadAxis::LeftX, -1.0f);
        in.setKey(Key::Left, false);
    };
    engine->frame();
    EXPECT_TRUE(in.holdButton("LeftButton"));
    // A script's hold outlives the bindings letting go.
    in.setHoldButton("LeftButton", true);
    engine->beforeFrame = [&](Engine&) { in.setPadAxis(PadAxis::LeftX, 0.0f); };
    engine->frame();
    EXPECT_FALSE(in.holdButton("LeftButton", HoldSource::Bindings));
    EXPECT_TRUE(in.holdButton("LeftButton"));
    // The action is still held although no binding is down, because the script's hold counts as
    // well.
    EXPECT_TRUE(in.actionHeld("LeftButton"));
    in.setHoldButton("LeftButton", false);
    EXPECT_FALSE(in.holdButton("LeftButton"));
}

TEST(InputBindings, AKeyTappedBetweenTwoFramesStillPressesItsAction) {
    auto engine = test::makeEngine();
    Input& in = engine->input();
    // Down and up both arrive before the frame looks, so the key's state alone would show nothing;
    // the press itself has to be remembered.
    engine->beforeFrame = [&](Engine&) {
        in.setKey(Key::K, true);
        in.setKey(Key::K, false);
    };
    engine->frame();
    EXPECT_TRUE(in.action("kick"));
    // Without this the callback would tap the key again in the next frame.
    engine->beforeFrame = nullptr;
    engine->frame();
    EXPECT_FALSE(in.action("kick"));
    EXPECT_FALSE(in.actionHeld("kick"));
}

TEST(InputBindings, TheTableCanBeRebound) {
    auto engine = test::makeEngine();
    Input& in = engine->input();
    // Drops the default controls of the action, so J, which is pressed below, no longer triggers
    // it.
    in.bindings().clear("punch");
    in.bindings().bind("punch", Binding::key(Key::U));
    // Binding a name that is not in the table adds it as a new action.
    in.bindings().bind("taunt", Binding::pad(PadButton::Back));
    engine->beforeFrame = [&](Engine&) {
        in.setKey(Key::J, true);
        in.setPadButton(PadButton::Back, true);
    };
    engine->frame();
    EXPECT_FALSE(in.action("punch"));
    EXPECT_TRUE(in.action("taunt"));
    engine->beforeFrame = [&](Engine&) { in.setKey(Key::U, true); };
    engine->frame();
    EXPECT_TRUE(in.action("punch"));
    // An unknown action reads as not pressed.
    EXPECT_FALSE(in.action("nothing by that name"));
    in.bindings().resetToDefaults();
    // Going back to the defaults also removes actions added since, and find reports a missing one
    // as -1.
    EXPECT_EQ(in.bindings().find("taunt"), -1);
}

} // namespace
} // namespace dl
