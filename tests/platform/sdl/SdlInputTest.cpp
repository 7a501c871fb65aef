/*
 * Sends SDL events through SdlInput::handle into the engine's Input and checks the keys, pad
 * state, actions, hold buttons and focus that result. Key and window events are built by hand,
 * while controller events come from a virtual joystick that a fixture attaches and detaches. A
 * controller frame is beginFrame, then the events, then updateActions, and what counts as newly
 * pressed depends on that order. The last test loads controller mappings from a file.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/Input.h"
#include "platform/sdl/SdlInput.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

SDL_Event keyEvent(SDL_Keycode k, bool down, bool repeat = false) {
    // Zeroing the event leaves the fields not set below, such as the scancode and window id, at 0.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

struct KeyCase {
    SDL_Keycode sdl;
    Key key;
};

class SdlKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SdlKeys, ReachTheEngineAsItsOwnKeys) {
    SdlInput sdl;
    Input in;
    sdl.handle(keyEvent(GetParam().sdl, true), in);
    EXPECT_TRUE(in.key(GetParam().key)) << keyName(GetParam().key);
    // No beginFrame has run since the press, so it still counts as new.
    EXPECT_TRUE(in.keyDown(GetParam().key));
    sdl.handle(keyEvent(GetParam().sdl, false), in);
    EXPECT_FALSE(in.key(GetParam().key));
}

// Both Escape and the AC_BACK key arrive as Key::Escape. The letters, digits and function keys
// include both ends of their runs, such as A and Z, so a range that stops one short would show.
INSTANTIATE_TEST_SUITE_P(
    Table, SdlKeys,
    ::testing::Values(KeyCase{SDLK_ESCAPE, Key::Escape}, KeyCase{SDLK_AC_BACK, Key::Escape},
                      KeyCase{SDLK_LEFT, Key::Left}, KeyCase{SDLK_RIGHT, Key::Right}, KeyCase{SDLK_a, Key::A},
                      KeyCase{SDLK_z, Key::Z}, KeyCase{SDLK_q, Key::Q}, KeyCase{SDLK_0, Key::Num0},
                      KeyCase{SDLK_9, Key::Num9}, KeyCase{SDLK_F1, Key::F1}, KeyCase{SDLK_F12, Key::F12},
                      KeyCase{SDLK_SPACE, Key::Space}, KeyCase{SDLK_RETURN, Key::Enter}));

TEST(SdlInput, KeyRepeatsAreNotFreshPresses) {
    SdlInput sdl;
    Input in;
    sdl.handle(keyEvent(SDLK_j, true), in);
    // Starts a new frame, so keyDown could now be true only through the repeat event below.
    in.beginFrame();
    sdl.handle(keyEvent(SDLK_j, true, true), in);
    EXPECT_TRUE(in.key(Key::J));
    EXPECT_FALSE(in.keyDown(Key::J));
}

// A controller SDL makes up, plugged in and out while the game runs.
class VirtualController : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL can hold back joystick input while the application lacks keyboard focus, and a test
        // has no focused window to rely on.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        sdl.open(nullptr);
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER))
            GTEST_SKIP() << "no controller support: " << SDL_GetError();
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index < 0) GTEST_SKIP() << "no virtual controllers: " << SDL_GetError();
        pump();
        // SDL finds only joysticks that are already open by instance id, so this has to follow the
        // pump that lets SdlInput handle the new device. Until then stick is null.
        stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    }
    void TearDown() override {
        // GoogleTest runs TearDown after a skipped SetUp too, when index may still be negative.
        // The pump that follows delivers the removal before close.
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        pump();
        sdl.close();
    }
    // One frame: events in, then the bindings.
    void pump() {
        // This has to come before the events, so that their presses belong to the new frame, and
        // updateActions after them, so that it sees the state they leave.
        in.beginFrame();
        // Values set on the virtual joystick turn into events only when the joysticks are updated.
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            sdl.handle(e, in);
        in.updateActions();
    }
    SdlInput sdl;
    Input in;
    // Negative while nothing is attached. A test that detaches the controller itself sets it back
    // to -1 so that TearDown doesn't detach it again.
    int index = -1;
    SDL_Joystick* stick = nullptr;
};

TEST_F(VirtualController, ButtonsAndTheStickDriveActionsAndHoldButtons) {
    ASSERT_EQ(sdl.controllerCount(), 1);
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(in.padCount(), 1);

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_X, 1);
    pump();
    EXPECT_TRUE(in.padButton(PadButton::X));
    EXPECT_TRUE(in.action("punch"));
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_X, 0);
    pump();
    EXPECT_FALSE(in.actionHeld("punch"));

    // Axes run from -32768 to 32767, so this is about 92 percent to the left.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    pump();
    EXPECT_TRUE(in.holdButton("LeftButton"));
    EXPECT_FALSE(in.holdButton("RightButton"));
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 2000); // inside the dead zone
    pump();
    EXPECT_FALSE(in.holdButton("LeftButton"));
    // 2000 is about 0.06 of the full range, yet the dead zone makes it exactly zero.
    EXPECT_EQ(in.padAxis(PadAxis::LeftX), 0.0f);

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
    pump();
    EXPECT_TRUE(in.holdButton("RightButton"));
    // This release isn't pumped by itself; it arrives in the same frame as the back button's press
    // below.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0);

    // The controller's back button is the back key.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_BACK, 1);
    pump();
    EXPECT_TRUE(in.backPressed());
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_BACK, 0);
    pump();
    EXPECT_FALSE(in.key(Key::Escape));
}

TEST_F(VirtualController, UnpluggingLetsGoOfEverythingItHeld) {
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
    pump();
    EXPECT_TRUE(in.holdButton("LeftButton"));
    // The shoulder button is still down here, so its release has to come from the removal and not
    // from a button event.
    SDL_JoystickDetachVirtual(index);
    index = -1;
    pump();
    EXPECT_EQ(sdl.controllerCount(), 0);
    EXPECT_FALSE(in.padButton(PadButton::LeftShoulder));
    EXPECT_FALSE(in.holdButton("LeftButton"));
}

} // namespace
} // namespace dl

namespace dl {
namespace {

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

TEST(SdlInput, FocusIsLostWhenTheWindowLosesItOrIsMinimised) {
    SdlInput sdl;
    Input in;
    EXPECT_TRUE(in.hasFocus());
    sdl.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), in);
    EXPECT_FALSE(in.hasFocus());
    sdl.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), in);
    EXPECT_TRUE(in.hasFocus());
    // Focus alone isn't enough: the window must also not be minimised. Gaining focus while
    // minimised therefore changes nothing, and the restore brings hasFocus back without another
    // focus event.
    sdl.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED), in);
    EXPECT_FALSE(in.hasFocus());
    sdl.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), in);
    EXPECT_FALSE(in.hasFocus()) << "still minimised";
    sdl.handle(windowEvent(SDL_WINDOWEVENT_RESTORED), in);
    EXPECT_TRUE(in.hasFocus());
}

TEST(SdlInput, AUsersControllerMappingsFileIsAddedToSdl) {
    test::TempDir dir;
    // One mapping line in SDL's format, for a pad no one owns.
    const char* guid = "03000000deadbeef0000000000000000";
    // The file holds a comment and one mapping, so the expected count of 1 also shows that the
    // comment isn't counted.
    dir.write("gamecontrollerdb.txt",
              std::string("# comment\n") + guid +
                  ",Dustline Test Pad,a:b0,b:b1,x:b2,y:b3,back:b6,start:b7,leftx:a0,lefty:a1,platform:Linux,\n");
    SdlInput sdl;
    // A file that doesn't exist counts as no mappings, which is distinct from the negative result
    // handled below.
    EXPECT_EQ(sdl.loadControllerMappings((dir / "missing.txt").string()), 0);
    const int added = sdl.loadControllerMappings((dir / "gamecontrollerdb.txt").string());
    if (added < 0) GTEST_SKIP() << "no controller support here";
    EXPECT_EQ(added, 1);
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Dustline Test Pad"), std::string::npos);
    // SDL allocates the mapping string for the caller, who must release it with SDL_free.
    SDL_free(mapping);
    sdl.close();
}

} // namespace
} // namespace dl
