// The cockpit overlays of the mirror view, and the slow-motion key.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "frontend/SettingsPanel.h"
#include "platform/desktop/DesktopAdvertising.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceFixture.h"
#include "world/PhycamViews.h"

namespace dl {
namespace {

// The reference points into the scene that the race owns, so it must not be kept beyond that race.
// A test that builds a new race for each case has to fetch it again.
PhycamViews& viewsOf(test::Race& race) {
    auto* v = race.engine().findWithTag("MainCamera")->getComponent<PhycamViews>();
    EXPECT_NE(v, nullptr);
    return *v;
}

// Leaves the race running with the chase camera on and the tilt control released. The asserts here
// only leave this helper, not the test that called it, so the caller carries on after a failure.
void racePastFlyBy(test::Race& race) {
    race.startRacing();
    race.moveBikeTo(-880.0f);
    // The opening fly-by has the chase camera off; wait it out.
    GameObject* chase = race.find("Main Camera");
    GameObject* flyBy = race.find("bikeParent/flyByRig/AnimationCamera");
    // Gives up after 1200 frames, so a fly-by that never ends fails the assert below instead of
    // hanging the run. A fly-by object that is missing counts as finished.
    for (int f = 0; f < 60 * 20 && !(chase->activeSelf() && !(flyBy && flyBy->activeSelf())); ++f) race.frames(1);
    ASSERT_TRUE(chase->activeSelf());
    ASSERT_TRUE(race.shared().get<TiltControlShared>().startTiltAfterCam);
}

// A missing object and an object without an Image both give the fallback string, so a wrong path
// shows up as a failed comparison rather than a crash. The fallback is static because the function
// returns a reference.
const std::string& spriteOf(GameObject* o) {
    static const std::string none;
    auto* image = o ? o->getComponent<Image>() : nullptr;
    return image ? image->sprite : none;
}

// One row per bike. The bars text is checked twice, as the view script's cockpit value and as the
// sprite on the bars; other names the panel that must stay hidden throughout.
struct BikeCase {
    const char* label;
    int bike;
    const char* panel, *other, *bars, *leftGlass, *rightGlass;
};

TEST(Cockpit, TheMirrorViewShowsTheChosenBikesCockpitAndNoOtherViewDoes) {
    const BikeCase cases[] = {
        {"heavy bike", 1, "heavyPanel", "harleyPanel", "heavyCockpit", "leftCamView", "rightCamView"},
        {"cruiser", 2, "harleyPanel", "heavyPanel", "cruiserCockpit", "harleyLeftView", "harleyRightView"},
    };
    for (const BikeCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The bike is chosen when the race is built, so each case needs a race of its own.
        test::Race race({.level = 3, .bike = c.bike});
        racePastFlyBy(race);
        PhycamViews& v = viewsOf(race);
        const std::string hud = "cockpitHud/";
        GameObject* panel = race.find(hud + c.panel);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(v.cockpit, c.bars);
        EXPECT_EQ(spriteOf(panel->findChild("bars")), c.bars) << "the chosen cockpit texture is on the bars";
        // The glass shows what that bike's mirror cameras draw into.
        EXPECT_EQ(spriteOf(panel->findChild("leftMirror/glass")), c.leftGlass);
        EXPECT_EQ(spriteOf(panel->findChild("rightMirror/glass")), c.rightGlass);

        EXPECT_FALSE(race.active(hud + c.panel)) << "hidden in the chase view";
        // View 11 comes first and again after 17, so the panels must come back after being hidden
        // as well as go away. The remaining views must each leave them hidden.
        for (int view : {11, 12, 2, 9, 17, 11, 1}) {
            SCOPED_TRACE("view " + std::to_string(view));
            // changeCamView takes no argument: the wanted view is handed over through the shared
            // counter, which has to be written before the call.
            race.shared().get<PhycamViewsShared>().counter = view;
            v.changeCamView();
            race.frames(1);
            EXPECT_EQ(race.active(hud + c.panel), view == 11);
            EXPECT_EQ(race.active(hud + "tiltPanel"), view == 11);
            EXPECT_FALSE(race.active(hud + c.other)) << "never the other bike's";
        }
        // A finish view puts it away for good.
        race.shared().get<PhycamViewsShared>().counter = 11;
        // The loop above ended on view 1 with the panels already hidden. Going back to 11 first
        // makes the change to 15 a real switch from shown to hidden.
        v.changeCamView();
        race.shared().get<PhycamViewsShared>().counter = 15;
        v.changeCamView();
        race.frames(1);
        EXPECT_FALSE(race.active(hud + c.panel));
        EXPECT_FALSE(race.active(hud + "tiltPanel"));
    }
}

TEST(Cockpit, TheLeanNeedleFollowsTheBikesRoll) {
    test::Race race({.level = 3});
    racePastFlyBy(race);
    PhycamViews& v = viewsOf(race);
    race.shared().get<PhycamViewsShared>().counter = 11;
    v.changeCamView();
    auto* needle = race.find("cockpitHud/tiltPanel/needle")->getComponent<UIRect>();
    ASSERT_NE(needle, nullptr);
    struct Case {
        // The expected anchor is 0.5 - roll * 0.02, kept between 0.1 and 0.9. A roll of 10 gives
        // 0.3 and -20 gives 0.9; 35 would give -0.2 and is held at 0.1, the value for a roll of
        // 20.
        float roll, x;
    };
    // Rolled positive leans left; past the steering's full lean the needle stays at the end.
    for (Case c : {Case{0.0f, 0.5f}, Case{10.0f, 0.3f}, Case{-20.0f, 0.9f}, Case{35.0f, 0.1f}}) {
        SCOPED_TRACE("roll " + std::to_string(c.roll));
        Vec3 e = v.parentBike->transform().localEulerAngles();
        // Only the roll is replaced; the bike keeps its pitch and yaw.
        v.parentBike->transform().setLocalEulerAngles(Vec3(e.x, e.y, c.roll));
        // Called directly instead of running a frame, so nothing else in a frame can change the
        // roll before the needle is read.
        v.lateUpdate();
        // Both anchors must agree, or the needle would be stretched instead of moved.
        EXPECT_NEAR(needle->anchorMin.x, c.x, 1e-3f);
        EXPECT_NEAR(needle->anchorMax.x, c.x, 1e-3f);
    }
}

// The clock button's key asks for the break as the button does, only while racing.
TEST(SlowMotionKey, TheKeyAsksForTheBreakOnlyWhileRacing) {
    struct Case {
        const char* label;
        bool paused, started;
        bool asks;
    };
    const Case cases[] = {
        {"racing", false, true, true},
        {"paused", true, true, false},
        {"before the start", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Two timers are in stock in every case, so an empty stock can't be the reason why no
        // break starts.
        test::Race race({.level = 3, .profileInts = {{key::timers, 2}}});
        racePastFlyBy(race);
        // The pause and the start flag are set only after the fly-by has been waited out, because
        // that wait needs a race that runs normally.
        if (c.paused) race.shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::Pause;
        race.shared().get<HandleArrowShared>().start = c.started;
        PhycamViews& v = viewsOf(race);
        race.tapKey(Key::C);
        auto* ad = dynamic_cast<DesktopAdvertising*>(race.engine().services().advertising.get());
        ASSERT_NE(ad, nullptr);
        EXPECT_EQ(ad->rewardedVideoRunning(), c.asks);
    }
}

TEST(SlowMotionKey, IsAControlOfTheSettingsAndCanBeRebound) {
    InputBindings b;
    const int i = b.find("slowMotion");
    ASSERT_GE(i, 0);
    EXPECT_EQ(b.deviceText(i, false), "C");
    EXPECT_EQ(b.deviceText(i, true), "PadRightStick");
    EXPECT_NE(std::find(SettingsPanel::kActions.begin(), SettingsPanel::kActions.end(), std::string_view("slowMotion")),
              SettingsPanel::kActions.end());
    // A refused rebind returns the index of the action that already holds the key, and an accepted
    // one returns -1. The last check reads the binding back to show that the accepted key took
    // effect.
    EXPECT_EQ(b.rebind("slowMotion", Binding::key(Key::Space)), b.find("boost")) << "boost holds Space";
    EXPECT_EQ(b.rebind("slowMotion", Binding::key(Key::G)), -1);
    EXPECT_EQ(b.deviceText(i, false), "G");
}

} // namespace
} // namespace dl
