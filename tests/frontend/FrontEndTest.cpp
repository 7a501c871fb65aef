// The front end headless on the real scenes (consent, menu, garage and level
// list) with a real SQLite profile, driven by the operations their buttons call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/GameFactory.h"
#include "engine/runtime/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/core/Preferences.h"
#include "engine/services/Services.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UiSystem.h"
#include <cstdio>
#include "frontend/MenuFocus.h"
#include "engine/scene/SceneManager.h"
#include "engine/core/SharedState.h"
#include "frontend/DragTransform.h"
#include "world/Rotate1.h"
#include "world/run.h"
#include "world/runing.h"
#include "engine/animation/Animation.h"
#include "frontend/FrontendShared.h"
#include "frontend/MainMenuScript.h"
#include "frontend/MissionSelection_CS.h"
#include "frontend/levelScript.h"
#include "frontend/missionMapView.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/render/MeshRenderer.h"
#include "frontend/storeBtnHandlers.h"
#include "rewards/resetDailySpin.h"
#include "frontend/weaponHandler.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "rewards/TimerMgr.h"
#include "services/AgreementHealth.h"
#include "frontend/splash.h"
#include "frontend/showBike.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

// Owns one running game for one test: the constructor builds it on the given profile directory,
// optionally seeds the profile, loads a scene and lets it settle, and the tests then call button
// handlers or feed input and step frames. A failed build or load throws, so a test stops there
// instead of working on a null engine. Destroying a Front ends that run; a second one on the same
// directory stands for the next launch.
struct Front {
    Front(const std::string& scene, const std::string& profileDir, const std::function<void(Preferences&)>& seed = {}) {
        GameSetup setup;
        setup.profileDir = profileDir;
        std::string err;
        engine = createGame(setup, err);
        if (!engine) throw std::runtime_error(err);
        // Seeding has to come after the engine exists, because it owns the preferences, and before
        // the load, so that the scene's scripts find these values on their very first frame.
        if (seed) seed(engine->prefs());
        std::string loadErr = engine->scenes().loadSceneNow(scene);
        if (!loadErr.empty()) throw std::runtime_error(loadErr);
        // These two frames count towards every wait that starts with the scene. After a later
        // frames(60) the scene is 62 frames old, about 1.03 s at 60 frames a second.
        frames(2);
    }
    Preferences& prefs() { return engine->prefs(); }
    // A path that finds nothing counts as inactive, just like an object that is switched off
    // itself or sits under a switched-off parent.
    bool active(const std::string& path) {
        GameObject* o = engine->findPath(path);
        return o && o->activeInHierarchy();
    }
    template <class T>
    T& get() {
        auto* c = engine->findObjectOfType<T>(true);
        // Throwing here lets callers take a reference and use it without a null check of their
        // own.
        if (!c) throw std::runtime_error("component missing");
        return *c;
    }
    std::string scene() const { return engine->scenes().activeSceneName(); }
    void frames(int n) { test::frames(*engine, n); }
    // Counts root objects only; one with the same name below a parent is not included. Each
    // comparison adds 0 or 1.
    int namedObjects(const std::string& name) {
        int n = 0;
        for (GameObject* r : engine->roots()) n += r->name() == name;
        return n;
    }
    // Presses and releases a key over the next two frames, as a player would.
    void press(Key k) {
        int step = 0;
        // The hook carries its own copy of step, so it does not depend on this function's locals.
        // In the first frame step is 0 and the key goes down; in the second it is 1, the key goes
        // up, and step reaches 2, which removes the hook.
        engine->beforeFrame = [k, step](Engine& e) mutable {
            e.input().setKey(k, step++ == 0);
            if (step > 1) e.beforeFrame = nullptr;
        };
        // Both frames run before returning, so the key is up again and the next press of the same
        // key counts as a new one.
        frames(2);
    }
    std::unique_ptr<Engine> engine;
};

TEST(Consent, AskedOnceAndRemembered) {
    // Declared outside the inner block so the directory outlives the first engine and the second
    // launch opens the same profile.
    test::TempDir dir;
    {
        Front f("consent", dir.path().string());
        EXPECT_TRUE(f.active("ui/consentPanel"));
        EXPECT_FALSE(f.active("ui/healthPanel"));
        f.get<AgreementHealth>().Onclick_Decline();
        // 200 frames are about 3.3 s, well beyond the 1.5 s notice. Had declining started that
        // countdown, the scene would have changed by now.
        f.frames(200);
        EXPECT_TRUE(f.active("ui/consentPanel")) << "declining keeps the question up";
        EXPECT_EQ(f.scene(), "consent");
        f.get<AgreementHealth>().Onclick_Agree();
        f.frames(1);
        EXPECT_EQ(f.prefs().getInt(key::privacyAccepted), 1);
        EXPECT_TRUE(f.active("ui/healthPanel"));
        // 95 frames are 1.58 s, a few frames past the end of the notice, which leaves room for the
        // load itself.
        f.frames(95); // 1.5 s of notice, then build index 1
        EXPECT_EQ(f.scene(), "splash");
        // The object is looked for among the roots after the scene change, so it must have
        // survived the load or been made by the new scene, and in either case exist once.
        EXPECT_EQ(f.namedObjects("AdAndMusic"), 1);
        EXPECT_TRUE(TimerMgr::Instance(*f.engine).has("ShowCustomAd30s"));
        // Back on the first screen in the same run: no second music object.
        f.engine->scenes().loadSceneNow("consent");
        f.frames(2);
        EXPECT_EQ(f.namedObjects("AdAndMusic"), 1);
        EXPECT_EQ(f.namedObjects("soundEffects"), 1) << "the sound-effect player is not doubled either";
    }
    // The next launch goes straight to the notice.
    Front again("consent", dir.path().string());
    // This engine shares nothing with the first but the directory, so a hidden question proves
    // that the answer reached the stored profile.
    EXPECT_FALSE(again.active("ui/consentPanel"));
    EXPECT_TRUE(again.active("ui/healthPanel"));
    again.frames(95);
    EXPECT_EQ(again.scene(), "splash");
}

TEST(Splash, TheBarNeverReadsFullBeforeTheMenuAndTheMenuFollows) {
    // Up to 0.88 the samples come back unchanged; at 0.89 the bar already shows 0.97, and a
    // finished load of 1.0 shows 0.97 too. The last 3 percent are never drawn.
    EXPECT_FLOAT_EQ(splash::barFill(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(splash::barFill(0.88f), 0.88f);
    EXPECT_FLOAT_EQ(splash::barFill(0.89f), 0.97f);
    EXPECT_FLOAT_EQ(splash::barFill(1.0f), 0.97f);
    test::TempDir dir;
    Front f("splash", dir.path().string());
    // With the two frames of the constructor this is 62 frames, about 1.03 s, just short of the
    // 1.1 s mark. The 20 frames below bring it to 82, about 1.37 s, which covers the wait and the
    // load.
    f.frames(60);
    EXPECT_EQ(f.scene(), "splash") << "the menu load starts 1.1 s in";
    f.frames(20);
    EXPECT_EQ(f.scene(), "mainMenu3");
}

TEST(MainMenu, FirstRunSeedsTheStockOnceAndNeverRefillsSpentStock) {
    test::TempDir dir;
    {
        Front f("mainMenu3", dir.path().string());
        Preferences& p = f.prefs();
        // The seeded ticket and the first run's daily ticket.
        EXPECT_EQ(p.getInt(key::Tickets), 2);
        // Streaming the key name into the failure message tells which of the four stocks is off,
        // since the loop shares one line.
        for (const std::string* k : {&key::shields, &key::helmets, &key::boosts, &key::timers}) EXPECT_EQ(p.getInt(*k), 3) << *k;
        EXPECT_EQ(p.getInt(key::ammos), 20);
        EXPECT_EQ(p.getInt(key::cash), 0);
        // Stored as zero, not removed: the next launch has to tell a stock that was used up from
        // one that was never seeded.
        p.setInt(key::helmets, 0);
        p.setInt(key::Tickets, 0);
        // Written out before the engine goes away, so the second launch reads the zeros.
        p.flush();
    }
    Front f("mainMenu3", dir.path().string());
    EXPECT_EQ(f.prefs().getInt(key::helmets), 0);
    // Covers two gifts at once: seeding again or handing out the daily ticket a second time would
    // both lift this above 0.
    EXPECT_EQ(f.prefs().getInt(key::Tickets), 0);
    // The untouched stock must still be 3. Seeding that added to what is there would give 6.
    EXPECT_EQ(f.prefs().getInt(key::shields), 3);
}

TEST(MainMenu, PlayWaitsFourSecondsThenLoadsTheGarageOnce) {
    test::TempDir dir;
    Front f("mainMenu3", dir.path().string());
    auto& menu = f.get<MainMenuScript>();
    menu.playFtn();
    EXPECT_TRUE(f.active("ui/progressPanel"));
    menu.playFtn(); // a second press changes nothing
    // Taken after both presses, so the comparison at the end counts only loads that happen during
    // the wait.
    const auto loads = f.engine->scenes().loadCount();
    f.frames(239); // 3.98 s
    EXPECT_EQ(f.scene(), "mainMenu3");
    // 241 frames since the press, about 4.02 s, so the load falls between the two checks.
    f.frames(2);
    EXPECT_EQ(f.scene(), "bikeSelectLevel 2");
    // The scene name alone could not show a repeated load; a wait started by the second press
    // could raise the count to loads + 2.
    EXPECT_EQ(f.engine->scenes().loadCount(), loads + 1);
}

TEST(MainMenu, PlayIsIgnoredUnderTheQuitQuestionAndOverlays) {
    test::TempDir dir;
    Front f("mainMenu3", dir.path().string());
    auto& menu = f.get<MainMenuScript>();
    menu.storeBundleFtn();
    menu.playFtn();
    EXPECT_FALSE(menu.playClicked);
    // The overlay is closed again first, so that in the second half the quit flag is the only
    // thing left to block play.
    menu.cashCloseFtn();
    // Set directly in the shared state, without going through the back key: playFtn has to look at
    // this flag itself.
    f.engine->shared().get<MainMenuScriptShared>().QuitMenu = true;
    menu.playFtn();
    EXPECT_FALSE(menu.playClicked);
}

TEST(MainMenu, TheBackKeyFollowsTheRuleOrder) {
    test::TempDir dir;
    Front f("mainMenu3", dir.path().string());
    auto& menu = f.get<MainMenuScript>();
    auto& shared = f.engine->shared().get<MainMenuScriptShared>();
    // With nothing open the key raises the quit question; the next press takes it down again.
    // Every later step starts from that clean menu, so a single open panel decides what the key
    // does.
    f.press(Key::Escape);
    EXPECT_TRUE(shared.QuitMenu);
    EXPECT_TRUE(f.active("ui/quitPanel"));
    f.press(Key::Escape);
    EXPECT_FALSE(shared.QuitMenu);
    EXPECT_FALSE(f.active("ui/quitPanel"));
    // An open item store closes first and asks nothing.
    menu.storeBundleFtn();
    f.press(Key::Escape);
    EXPECT_FALSE(f.active("ui/storeBundlePanel"));
    // Checked after each panel: one press may be used up by one rule only, so closing a panel must
    // not raise the question as well.
    EXPECT_FALSE(shared.QuitMenu);
    // The reward calendar closes before the quit question.
    menu.dailyBonusFtn();
    f.press(Key::Escape);
    EXPECT_FALSE(menu.dailyBonusActive);
    EXPECT_FALSE(shared.QuitMenu);
    // The spin panel stays while a reward is being shown.
    menu.dailyBonus();
    // Raised by hand in place of a real spin. While it is up the back key does nothing to the
    // panel; once it is lowered, the same key closes it.
    shared.bonusGiven = true;
    f.press(Key::Escape);
    EXPECT_TRUE(menu.spinPanelActive);
    shared.bonusGiven = false;
    f.press(Key::Escape);
    EXPECT_FALSE(menu.spinPanelActive);
}

TEST(MainMenu, TheSpinPanelHidesTheMenuAroundTheReelAndBackRestoresIt) {
    test::TempDir dir;
    Front f("mainMenu3", dir.path().string());
    auto& menu = f.get<MainMenuScript>();
    const char* menuParts[] = {"ui/title", "ui/hint", "ui/gameServices", "ui/buttonPanel"};
    menu.dailyBonus();
    // The parts are tested one by one because they are separate objects under ui, not children of
    // one node that could be switched as a whole.
    for (const char* path : menuParts) EXPECT_FALSE(f.active(path)) << path;
    EXPECT_TRUE(f.active("ui/spinPanel/dimTop"));
    EXPECT_TRUE(f.active("ui/spinPanel/dimBottom"));
    menu.spinBack();
    // Goes through the same list as above, so a part added to it is checked for both hiding and
    // returning.
    for (const char* path : menuParts) EXPECT_TRUE(f.active(path)) << path;
    EXPECT_FALSE(f.active("ui/spinPanel"));
}

TEST(MainMenu, SpinningWithNoTicketShowsTheNoTicketsNotice) {
    test::TempDir dir;
    Front f("mainMenu3", dir.path().string());
    // Needed because a first run leaves two tickets in the profile, and with those the spin would
    // go ahead.
    f.prefs().setInt(key::Tickets, 0);
    f.get<MainMenuScript>().dailyBonus();
    // Opening the panel without a ticket must not show the notice yet. This makes sure that the
    // check below sees the effect of startSpinner and nothing earlier.
    ASSERT_FALSE(f.active("ui/insufficientTicketPanel"));
    f.get<resetDailySpin>().startSpinner();
    EXPECT_TRUE(f.active("ui/insufficientTicketPanel")) << "the reel must reach the menu for its notice";
    EXPECT_TRUE(f.engine->shared().get<MainMenuScriptShared>().insufficientTicket);
    // A refused spin costs nothing; the count must not drop to -1.
    EXPECT_EQ(f.prefs().getInt(key::Tickets), 0);
}

TEST(MainMenu, YesOnTheQuitQuestionSavesAndEndsTheRun) {
    test::TempDir dir;
    {
        Front f("mainMenu3", dir.path().string());
        // No flush follows here, unlike in the stock test, so the amount has to be saved by
        // quitting.
        f.prefs().setInt(key::cash, 4321);
        f.get<MainMenuScript>().YesQuit();
        // Quitting only raises a request; the engine object lives on until the end of the block,
        // which then closes the profile for the second launch.
        EXPECT_TRUE(f.engine->quitRequested());
    }
    Front again("mainMenu3", dir.path().string());
    EXPECT_EQ(again.prefs().getInt(key::cash), 4321);
}

TEST(MainMenu, AWatchedCoinBreakPaysExactlyFiveHundred) {
    test::TempDir dir;
    Front f("mainMenu3", dir.path().string(), [](Preferences& p) { p.setInt(key::cash, 120); });
    // The payment comes through this service, so without it the wait below would prove nothing.
    ASSERT_TRUE(f.engine->services().advertising);
    f.get<MainMenuScript>().cashBundleFtn();
    f.get<MainMenuScript>().cashBundleFtn(); // one break at a time
    // 2400 frames, or 40 s, to let the whole break play out. 120 + 500 gives 620; if the second
    // call had started a break of its own and paid, it would be 1120.
    f.frames(60 * 40);
    EXPECT_EQ(f.prefs().getInt(key::cash), 620);
}

TEST(MainMenu, SoundAndMusicSwitchesWriteTheProfile) {
    test::TempDir dir;
    Front f("mainMenu3", dir.path().string());
    auto& menu = f.get<MainMenuScript>();
    menu.soundFtn();
    // The keys store the off state, so 1 means silent and a second press brings back 0.
    EXPECT_EQ(f.prefs().getInt(key::SoundOff), 1);
    menu.soundFtn();
    EXPECT_EQ(f.prefs().getInt(key::SoundOff), 0);
    menu.musicFtn();
    EXPECT_EQ(f.prefs().getInt(key::MusicOff), 1);
    // The picture on the switch has to change along with the stored value.
    EXPECT_EQ(menu.musicBG.get()->sprite, menu.musicOff);
}

// The two riders of the menu's road: the left one sees the right one with its
// side ray (layer 9, a "Player" tag), so it passes the first car on the far
// side instead of cutting across; the car on the left shoulder sends it back.
TEST(MainMenu, ShowcaseRidersRideDownTheRoadRoundTheCars) {
    test::TempDir dir;
    Front f("mainMenu3", dir.path().string());
    GameObject* right = f.engine->findPath("showRoad/rideRight");
    GameObject* left = f.engine->findPath("showRoad/rideLeft");
    ASSERT_TRUE(right && left);
    // One expectation and its measurement: car and side are filled in by the table, x and seen by
    // the loop at the moment the left rider draws level.
    struct Pass {
        const char* car;
        float side; // -1: the left rider passes it on the car's left, +1 on its right
        float x = 0.0f;
        bool seen = false;
    };
    // Only these two cars are measured, and on opposite sides, so a rider that simply keeps a
    // straight line between them cannot meet both expectations by chance of sign.
    Pass passes[] = {{"showRoad/carA", -1.0f}, {"showRoad/carB", 1.0f}};
    // Remembered before the ride begins, as the lane that the right rider is held to in every
    // frame.
    const float rightLane = right->transform().position().x;
    // 840 frames, 14 s of riding, checked one frame at a time so that a brief swerve or crash
    // cannot slip between two samples.
    for (int i = 0; i < 60 * 14; ++i) {
        f.frames(1);
        const Vec3 l = left->transform().position();
        for (Pass& p : passes) {
            const Vec3 c = f.engine->findPath(p.car)->transform().position();
            // Taken once, in the first frame in which the rider is level with the car or past it.
            // Later frames must not overwrite it, because by then the rider may be steering back.
            if (!p.seen && l.z >= c.z) {
                p.seen = true;
                p.x = l.x - c.x;
            }
        }
        ASSERT_NEAR(right->transform().position().x, rightLane, 0.01f) << "the right rider keeps its lane, frame " << i;
        for (GameObject* b : {left, right}) {
            auto* anim = b->findChild("opponentFatguy")->getComponent<Animation>();
            ASSERT_NE(anim, nullptr);
            // A crash shows as the death clip on the rider model, so its absence is checked for
            // both riders in each frame.
            ASSERT_FALSE(anim->isPlaying("death")) << b->name() << " crashed at frame " << i;
        }
    }
    for (const Pass& p : passes) {
        ASSERT_TRUE(p.seen) << p.car << " was never reached";
        // Multiplying by the side folds two checks into one. For carA, an offset of -2.0 times -1
        // gives 2.0 and passes; an offset of +2.0 gives -2.0 and fails for the wrong side; -1.0
        // gives 1.0 and fails as too close.
        EXPECT_GT(p.x * p.side, 1.5f) << p.car << ": passed " << p.x << " from it";
    }
    EXPECT_GT(left->transform().position().z, 100.0f);
    EXPECT_TRUE(f.engine->findPath("showRoad/rideLeft/opponentFatguy")->getComponent<Animation>()->isPlaying("idle boost"))
        << "no race ridden yet: the riders wait in the boost stance";
    // A further 70 frames, about 1.2 s, take both riders to the end of their ride, where they are
    // switched off. The objects still exist, so the pointers found at the start stay usable.
    f.frames(70);
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
}

TEST(MainMenu, KeysMoveAVisibleFocusAndEnterPresses) {
    test::TempDir dir;
    Front f("mainMenu3", dir.path().string());
    auto& focus = f.get<MenuFocus>();
    // Nothing has to be focused before the first key; Tab brings up both the focus and its visible
    // frame.
    f.press(Key::Tab);
    ASSERT_NE(focus.focused(), nullptr);
    EXPECT_TRUE(f.active("focus/frame"));
    // Tabs on until the play button has the focus, wherever the first Tab landed. The limit of 30
    // keeps a button that cannot be reached from looping forever, and the assertion after it turns
    // that into a failure.
    for (int i = 0; i < 30 && focus.focused()->gameObject()->name() != "playButton"; ++i) f.press(Key::Tab);
    ASSERT_EQ(focus.focused()->gameObject()->name(), "playButton");
    // Down the column, and back up with the arrows.
    f.press(Key::Down);
    EXPECT_EQ(focus.focused()->gameObject()->name(), "spinButton");
    f.press(Key::Up);
    ASSERT_EQ(focus.focused()->gameObject()->name(), "playButton");
    f.press(Key::Enter);
    EXPECT_TRUE(f.get<MainMenuScript>().playClicked);
}

TEST(MainMenu, AnOpenPanelTakesTheFocusFromTheButtonsUnderIt) {
    test::TempDir dir;
    Front f("mainMenu3", dir.path().string());
    auto& focus = f.get<MenuFocus>();
    f.press(Key::Tab);
    f.press(Key::Escape); // the quit question covers the menu
    f.press(Key::Enter);  // the old focus is covered: Enter moves the focus into the question
    ASSERT_NE(focus.focused(), nullptr);
    // Either answer is accepted, as the test depends on the focus being inside the question and
    // not on which button comes first.
    const std::string name = focus.focused()->gameObject()->name();
    EXPECT_TRUE(name == "quitYes" || name == "quitNo") << name;
    // Moves on to the answer that keeps the game running; three steps are plenty for a question
    // with two buttons.
    for (int i = 0; i < 3 && focus.focused()->gameObject()->name() != "quitNo"; ++i) f.press(Key::Tab);
    f.press(Key::Enter);
    EXPECT_FALSE(f.engine->shared().get<MainMenuScriptShared>().QuitMenu);
    // Also shows that the first Enter only moved the focus: had it pressed Yes straight away, a
    // quit would be pending here.
    EXPECT_FALSE(f.engine->quitRequested());
}

// Garage --------------------------------------------------------------------

TEST(Garage, FirstVisitSeedsTheFreeChoicesAndLocksTheRest) {
    test::TempDir dir;
    Front f("bikeSelectLevel 2", dir.path().string());
    Preferences& p = f.prefs();
    // Ownership is stored as the string "true", while the weapon choices below are numbers, with 0
    // for the free one.
    for (const char* k : {"shirt1Purchased", "yellowPurchased", "pistolPurchased"}) EXPECT_EQ(p.getString(k), "true") << k;
    EXPECT_EQ(p.getString(key::bikeColor), "yellow");
    EXPECT_EQ(p.getString(key::shirtColor), "shirt1");
    EXPECT_EQ(p.getInt(key::batSelect), 0);
    EXPECT_EQ(p.getInt(key::pistolSelect), 0);
    auto& w = f.get<weaponHandler>();
    EXPECT_TRUE(w.axeLock.get()->activeSelf());
    EXPECT_TRUE(w.shotgunLock.get()->activeSelf());
    // The locks mirror the purchase keys checked above: the pistol and the first outfit are owned
    // and show none, the others do.
    EXPECT_FALSE(w.pistolLock.get()->activeSelf());
    EXPECT_FALSE(w.shirtsLock[0].get()->activeSelf());
    EXPECT_TRUE(w.shirtsLock[1].get()->activeSelf());
}

// One row of the purchase table: how to choose the item, what it costs and which keys must change.
// The choice is a plain function pointer, so a row's lambda cannot capture anything.
struct BuyCase {
    const char* label;
    void (*choose)(weaponHandler&);
    int price;
    const char* purchasedKey;
    const char* writesKey; // a choice key the purchase sets
    int writesInt;         // its value (-1: a string key, see writesString)
    // Compared only when writesInt is negative, so it may be null in the rows that expect a number
    // and must be set in the others.
    const char* writesString;
};

// Where the button argument carries a price, as in "red,2000", it must match the price column,
// because the wallet is worked out from the column. Changing a price means changing both.
const BuyCase kBuys[] = {
    {"red paint", [](weaponHandler& w) { w.bikeClicked("red,2000"); }, 2000, "redPurchased", "bikeColor", -1, "red"},
    {"outfit 2", [](weaponHandler& w) { w.shirt2Clicked("shirt2,1500"); }, 1500, "shirt2Purchased", "shirtColor", -1, "shirt2"},
    {"axe", [](weaponHandler& w) { w.axeClicked(); }, 10000, "axePurchased", "batSelect", 1, nullptr},
    {"yellow bat", [](weaponHandler& w) { w.BatClicked("yellowBat,2500"); }, 2500, "yellowBatPurchased", "batSelect", 2, nullptr},
    {"shotgun", [](weaponHandler& w) { w.shotGunClicked(); }, 50000, "shotgunPurchased", "pistolSelect", 1, nullptr},
    {"missile launcher", [](weaponHandler& w) { w.missileClicked(); }, 70000, "missilePurchased", "pistolSelect", 2, nullptr},
};

TEST(Garage, BuyingAtTheExactPriceSucceedsAndOneCoinShortChangesNothing) {
    for (const BuyCase& c : kBuys) {
        for (int shortBy : {0, 1}) {
            SCOPED_TRACE(std::string(c.label) + (shortBy ? ", one coin short" : ", exact price"));
            // A new profile for every combination, so that no item or coin carries over from the
            // row before.
            test::TempDir dir;
            // For the red paint this is 2000 in the exact case and 1999 in the short one.
            const int wallet = c.price - shortBy;
            Front f("bikeSelectLevel 2", dir.path().string(), [wallet](Preferences& p) { p.setInt(key::cash, wallet); });
            auto& w = f.get<weaponHandler>();
            auto& store = f.get<storeBtnHandlers>();
            c.choose(w);
            EXPECT_FALSE(store.nextItem.get()->activeSelf()) << "Next is hidden while the choice is not owned";
            // One buy button serves paint, outfits and weapons alike; it acts on whatever was
            // chosen last.
            w.bikeBuyBtn();
            Preferences& p = f.prefs();
            if (shortBy) {
                EXPECT_EQ(p.getInt(key::cash), wallet);
                // Tests for anything but "true", since an item never bought may have no stored
                // value at all.
                EXPECT_NE(p.getString(c.purchasedKey), "true");
                EXPECT_TRUE(w.insufficientCash.get()->activeSelf());
                EXPECT_FALSE(store.nextItem.get()->activeSelf());
                // Every item button is ignored until the notice is dismissed.
                w.pistolClicked();
                // Choosing the owned pistol would normally end the pending purchase. Which of the
                // three flags is up depends on the kind of item, so any one still standing shows
                // that the click was ignored.
                EXPECT_TRUE(w.gunPanelPurchasing || w.axePanelPurchasing || w.purchasingCostume);
                w.noInsufficientPanel();
                EXPECT_FALSE(w.insufficientPanelActive);
            } else {
                EXPECT_EQ(p.getInt(key::cash), 0);
                EXPECT_EQ(p.getString(c.purchasedKey), "true");
                // Weapons store their choice as a number, paint and outfits as a name; a row with
                // -1 takes the second path.
                if (c.writesInt >= 0)
                    EXPECT_EQ(p.getInt(c.writesKey), c.writesInt);
                else
                    EXPECT_EQ(p.getString(c.writesKey), c.writesString);
                EXPECT_TRUE(store.nextItem.get()->activeSelf());
            }
        }
    }
}

TEST(Garage, BuyingAShirtCountsACostumeAndABatDoesNot) {
    test::TempDir dir;
    // Enough for both purchases, 1500 and 5000, so neither count can be explained by a refused
    // sale.
    Front f("bikeSelectLevel 2", dir.path().string(), [](Preferences& p) { p.setInt(key::cash, 100000); });
    auto& w = f.get<weaponHandler>();
    w.shirt2Clicked("shirt2,1500");
    w.bikeBuyBtn();
    EXPECT_EQ(f.prefs().getInt(key::ownBikeCostume), 1);
    w.BatClicked("redBat,5000");
    w.bikeBuyBtn();
    EXPECT_EQ(f.prefs().getInt(key::ownBikeCostume), 1);
    // The bat was really bought, so the unchanged costume count above comes from the kind of item
    // and not from a purchase that failed.
    EXPECT_EQ(f.prefs().getString(key::batColor), "redBat");
}

TEST(Garage, NextStaysBlockedUntilTheChoiceIsOwnedOrCancelled) {
    test::TempDir dir;
    // Covers the 50000 for the shotgun, so money plays no part in what blocks the wizard here.
    Front f("bikeSelectLevel 2", dir.path().string(), [](Preferences& p) { p.setInt(key::cash, 60000); });
    auto& store = f.get<storeBtnHandlers>();
    auto& w = f.get<weaponHandler>();
    // The free choices of a first visit are owned, so none of the earlier steps holds the wizard
    // back.
    for (int i = 0; i < 4; ++i) store.NextPlayerCharacteristic();
    ASSERT_EQ(store.characteristicNumber, 4); // the firearm step
    w.shotGunClicked();
    store.NextPlayerCharacteristic();
    EXPECT_EQ(store.characteristicNumber, 4) << "an unowned shotgun holds the wizard";
    w.cancelBikeCostume(); // back to the pistol, which is owned
    EXPECT_TRUE(store.nextItem.get()->activeSelf());
    // Chosen again after the cancel, because buying needs a pending choice. This time the
    // purchase, not a retreat, clears the way.
    w.shotGunClicked();
    w.bikeBuyBtn();
    store.NextPlayerCharacteristic();
    EXPECT_EQ(store.characteristicNumber, 5);
    EXPECT_TRUE(store.startButton.get()->activeSelf());
}

// Level list ------------------------------------------------------------------

TEST(LevelList, LocksAndRingsFollowTheProfile) {
    test::TempDir dir;
    // Levels 1 and 2 are open and 3 is stored as closed. Level 16 gets no entry at all and must
    // still show its lock.
    Front f("bikeSelectLevel 2", dir.path().string(), [](Preferences& p) {
        setFlag(p, key::level1Unlocked, true);
        setFlag(p, "level2Unlocked", true);
        setFlag(p, "level3Unlocked", false);
    });
    f.get<storeBtnHandlers>().nextBtnFtn();
    f.frames(2);
    const std::string strip = "levelselection/content/list/strip/";
    auto ring = [&](int n) { return f.engine->findPath(strip + "level" + std::to_string(n) + "/Ring")->getComponent<Image>()->color; };
    EXPECT_FALSE(f.active(strip + "level1/Lock"));
    EXPECT_FALSE(f.active(strip + "level2/Lock"));
    EXPECT_TRUE(f.active(strip + "level3/Lock"));
    EXPECT_TRUE(f.active(strip + "level16/Lock"));
    EXPECT_FALSE(f.active(strip + "level3/Ring"));
    // The y part of the colour is its green channel. Level 1 counts as passed because level 2 is
    // open, so it must lie above 0.8, while level 2, with nothing open after it, must stay below
    // 0.7.
    EXPECT_GT(ring(1).y, 0.8f) << "a passed level is green";
    EXPECT_LT(ring(2).y, 0.7f) << "the newest open level is orange";
}

TEST(LevelList, OpensOnTheStoredLevelAndScrollsToIt) {
    test::TempDir dir;
    Front f("bikeSelectLevel 2", dir.path().string(), [](Preferences& p) { p.setInt(key::levels, 13); });
    f.get<storeBtnHandlers>().nextBtnFtn();
    f.frames(1);
    auto& list = f.get<levelScript>();
    EXPECT_EQ(list.levelNumber, 13);
    EXPECT_FLOAT_EQ(levelScript::stripX(12), -3521.0f);
    EXPECT_FLOAT_EQ(levelScript::stripX(16), -4992.0f);
    GameObject* marker = list.selectedImg.get()->gameObject();
    // The marker is moved under the entry of the chosen level, so the name of its parent tells
    // which level is selected.
    EXPECT_EQ(marker->parent()->name(), "level13");
    auto stripAt = [&] { return list.panelParent.get()->gameObject()->getComponent<UIRect>()->offsetMin.x; };
    // Negative offsets push the strip to the left to bring later levels into view; 0 is its
    // resting place at the first one.
    EXPECT_FLOAT_EQ(stripAt(), -4457.0f);
    // The arrows step through the same stops, so level 1 is in reach again.
    for (int i = 0; i < 10; ++i) list.scrollStrip(-1);
    EXPECT_FLOAT_EQ(stripAt(), 0.0f);
    list.scrollStrip(1);
    EXPECT_FLOAT_EQ(stripAt(), -490.0f);
}

TEST(LevelList, PlayWritesTheLevelAndLoadsTheRaceOnce) {
    test::TempDir dir;
    // An old score is planted so that its reset to 0 by the play button can be seen.
    Front f("bikeSelectLevel 2", dir.path().string(), [](Preferences& p) { p.setInt(key::leaderBoardScore, 900); });
    f.get<storeBtnHandlers>().nextBtnFtn();
    f.frames(1);
    auto& list = f.get<levelScript>();
    list.levelSelection(3);
    list.PlayClicked();
    list.PlayClicked();
    EXPECT_EQ(f.prefs().getInt(key::levels), 3);
    EXPECT_EQ(f.prefs().getInt(key::leaderBoardScore), 0);
    EXPECT_TRUE(f.active("levelselection/LevelLoading"));
    // Read after both clicks, so that only the delayed load is counted and a second one would
    // show.
    const auto loads = f.engine->scenes().loadCount();
    f.frames(40);
    EXPECT_EQ(f.scene(), "desert");
    EXPECT_EQ(f.engine->scenes().loadCount(), loads + 1);
}

TEST(LevelList, TheLauncherIsBoughtWithSeventyThousandAndNotOneLess) {
    for (int cash : {70000, 69999}) {
        SCOPED_TRACE(cash);
        test::TempDir dir;
        Front f("bikeSelectLevel 2", dir.path().string(), [cash](Preferences& p) { p.setInt(key::cash, cash); });
        f.get<storeBtnHandlers>().nextBtnFtn();
        f.frames(1);
        f.get<levelScript>().BuyMissileLauncher();
        // Every expectation follows from this one flag: with 70000 the wallet empties, the key is
        // set and playClickBool goes up; with 69999 all three stay as they were.
        const bool bought = cash == 70000;
        EXPECT_EQ(f.prefs().getInt(key::cash), bought ? 0 : cash);
        EXPECT_EQ(f.prefs().getString(key::missilePurchased) == "true", bought);
        EXPECT_EQ(f.get<levelScript>().playClickBool, bought);
    }
}

TEST(MissionMap, ThePlayButtonStartsOnlyAnOpenLevel) {
    test::TempDir dir;
    Front f("bikeSelectLevel 2", dir.path().string(), [](Preferences& p) {
        setFlag(p, key::level1Unlocked, true);
        setFlag(p, "level5Unlocked", true);
    });
    // The button script is put on a bare object, which tests its own check of the lock without
    // opening the map.
    GameObject* holder = f.engine->createObject("mapPlay");
    auto* play = holder->addComponent<MissionSelection_CS>();
    play->LevelSelected = "desert";
    play->levelNumber = "6";
    play->PlayClicked();
    // Longer than the 3 s delay before a start, so a load that was merely postponed would have
    // shown by now.
    f.frames(200);
    EXPECT_EQ(f.scene(), "bikeSelectLevel 2") << "a locked place starts nothing";
    play->levelNumber = "5";
    play->PlayClicked();
    // The level is stored at the click, before the delay runs out, ready for the race scene to
    // read.
    EXPECT_EQ(f.prefs().getInt(key::levels), 5);
    EXPECT_TRUE(f.engine->shared().get<LevelPlanesFuncsShared>().isPlayClicked);
    f.frames(185); // 3 s later
    EXPECT_EQ(f.scene(), "desert");
}

TEST(Garage, TheBackKeyCancelsAPreviewThenLeavesTheLevelListThenGoesHome) {
    test::TempDir dir;
    Front f("bikeSelectLevel 2", dir.path().string());
    auto& w = f.get<weaponHandler>();
    auto& store = f.get<storeBtnHandlers>();
    w.shotGunClicked();
    f.press(Key::Escape);
    EXPECT_FALSE(w.gunPanelPurchasing);
    // The previewed shotgun never reached the profile; the pistol is still the stored choice.
    EXPECT_EQ(f.prefs().getInt(key::pistolSelect), 0);
    store.nextBtnFtn();
    f.frames(1);
    f.press(Key::Escape);
    EXPECT_FALSE(f.active("levelselection"));
    EXPECT_TRUE(f.active("storeCanvas"));
    f.press(Key::Escape);
    // One more frame gives the requested scene change time to happen.
    f.frames(1);
    EXPECT_EQ(f.scene(), "mainMenu3");
}

TEST(Garage, ARaceExitOpensTheLevelListDirectly) {
    test::TempDir dir;
    GameSetup setup;
    setup.profileDir = dir.path().string();
    std::string err;
    auto e = createGame(setup, err);
    ASSERT_TRUE(e);
    // This must be set before the scene loads, which is why Front is not used here: its
    // constructor loads at once, and its seed callback only gets the preferences.
    e->shared().get<BikeSelectionShared>().backToMode = true;
    // loadSceneNow reports success with an empty string and an error with its text, which the
    // failed comparison would print.
    ASSERT_EQ(e->scenes().loadSceneNow("bikeSelectLevel 2"), "");
    test::frames(*e, 2);
    GameObject* list = e->findPath("levelselection");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->activeInHierarchy());
    EXPECT_FALSE(e->findPath("storeCanvas")->activeInHierarchy());
    EXPECT_TRUE(e->shared().get<StoreBtnHandlersShared>().levelSelectionActive);
}

TEST(Garage, PaintChoicesDressThePreview) {
    test::TempDir dir;
    Front f("bikeSelectLevel 2", dir.path().string());
    auto& store = f.get<storeBtnHandlers>();
    // The texture name joins the bike and the paint: "heavy" with "blue". The paint is only a
    // preview, since nothing has been bought.
    f.get<weaponHandler>().bikeClicked("blue,5000");
    EXPECT_EQ(store.bikeTexture, "heavyblue");
    store.nextBike();
    EXPECT_EQ(f.engine->shared().get<BikeSelectionShared>().bikeCount, 2);
    // The second bike takes the "harley" prefix and falls back to yellow, the paint that is owned.
    EXPECT_EQ(store.bikeTexture, "harleyyellow") << "an unbought preview is not kept";
}

TEST(MissionMap, PlacesShowTheirLevelAndLockAndTheirLabelsChooseThem) {
    test::TempDir dir;
    Front f("bikeSelectLevel 2", dir.path().string(), [](Preferences& p) {
        setFlag(p, key::level1Unlocked, true);
        setFlag(p, "level5Unlocked", true);
    });
    f.get<storeBtnHandlers>().nextBtnFtn();
    f.frames(1);
    f.engine->findObjectOfType<missionMapView>(true)->open();
    f.frames(3);
    auto pillarColour = [&](const char* place) {
        return f.engine->findPath(std::string("missionMap/") + place + "/pillar")->getComponent<MeshRenderer>()->color;
    };
    // Only the difference and the match are tested, not exact colours, so the palette can change
    // freely as long as open and locked places stay apart.
    EXPECT_NE(pillarColour("5"), pillarColour("6")) << "a locked place looks locked";
    EXPECT_EQ(pillarColour("5"), pillarColour("1"));
    auto plate = [&](const char* place) { return f.engine->findPath(std::string("levelselection/mapUi/places/") + place); };
    EXPECT_EQ(plate("5")->getComponent<Text>()->text, "5");
    EXPECT_EQ(plate("6")->getComponent<Text>()->text, "6 LOCKED");
    ASSERT_TRUE(plate("5")->activeInHierarchy());
    // The label stands over its place.
    Rect r;
    ASSERT_TRUE(f.engine->ui().rectOf(plate("5"), r));
    auto* cam = f.engine->findWithTag("MainCamera")->getComponent<Camera>();
    Vec3 top = cam->worldToScreenPoint(f.engine->findPath("missionMap/5/top")->transform().position(),
                                       f.engine->screenWidth(), f.engine->screenHeight());
    // The middle of the label must lie within 2 pixels of the projected top of the pillar.
    EXPECT_NEAR(r.x + r.w * 0.5f, top.x, 2.0f);
    // The camera counts y from the bottom of the screen and the UI from the top, hence the
    // subtraction: at a height of 720, a y of 500 becomes 220. The lower edge of the label is what
    // touches that point.
    EXPECT_NEAR(r.y + r.h, float(f.engine->screenHeight()) - top.y, 2.0f);
    // Pressing the label chooses the place: an open one offers its play button, a locked one does not.
    auto* play = f.engine->findPath("levelselection/mapUi/canvasPlayBtn/play")->getComponent<MissionSelection_CS>();
    plate("5")->getComponent<Button>()->click();
    f.frames(1);
    EXPECT_EQ(play->levelNumber, "5");
    EXPECT_TRUE(f.active("levelselection/mapUi/canvasPlayBtn"));
    EXPECT_TRUE(f.active("levelselection/mapUi/canvasMain"));
    // A controller's B lets go of the place first, as Escape does; the map stays.
    f.engine->beforeFrame = [](Engine& e) { e.input().setPadButton(PadButton::B, true); };
    f.frames(1);
    f.engine->beforeFrame = [](Engine& e) { e.input().setPadButton(PadButton::B, false); };
    f.frames(1);
    // This hook does not remove itself as the one in press does; left in place it would go on
    // setting the button in every later frame.
    f.engine->beforeFrame = nullptr;
    EXPECT_FALSE(f.active("levelselection/mapUi/canvasMain"));
    // One press undoes one step: the place is let go, but the map stays open.
    EXPECT_TRUE(f.active("levelselection/mapUi"));
    plate("6")->getComponent<Button>()->click();
    f.frames(1);
    EXPECT_TRUE(f.active("levelselection/mapUi/canvasPlayBtn")) << "the play button stays, starting nothing";
    play->PlayClicked();
    // Again more than the 3 s delay, to rule out a late start.
    f.frames(200);
    EXPECT_EQ(f.scene(), "bikeSelectLevel 2");
    // Closed, the map shows no labels.
    f.engine->findObjectOfType<missionMapView>(true)->close();
    f.frames(2);
    EXPECT_FALSE(plate("5")->activeInHierarchy());
}

TEST(MissionMap, ChoosingAPlaceSelectsItsLevelForThePlayButton) {
    test::TempDir dir;
    Front f("bikeSelectLevel 2", dir.path().string(), [](Preferences& p) {
        setFlag(p, key::level1Unlocked, true);
        setFlag(p, "level5Unlocked", true);
    });
    f.get<storeBtnHandlers>().nextBtnFtn();
    f.frames(1);
    f.engine->findObjectOfType<missionMapView>(true)->open();
    f.frames(2);
    GameObject* place = f.engine->findPath("missionMap/5");
    ASSERT_TRUE(place && place->activeInHierarchy());
    auto* cam = f.engine->findWithTag("MainCamera")->getComponent<Camera>();
    // Aims 0.8 above the origin of the place, so that the touch meets its body and not the ground
    // at its foot.
    Vec3 s = cam->worldToScreenPoint(place->transform().position() + Vec3(0, 0.8f, 0), f.engine->screenWidth(),
                                     f.engine->screenHeight());
    // A point behind the camera would still yield screen coordinates, but meaningless ones for a
    // touch.
    ASSERT_GT(s.z, 0.0f);
    // A press and a release on the place, as a finger would.
    int step = 0;
    // step is captured by reference, so the hook has to be taken out before the test ends.
    f.engine->beforeFrame = [&step, s](Engine& e) {
        Touch t;
        t.id = 1;
        t.position = Vec2(s.x, s.y);
        t.phase = step == 0 ? TouchPhase::Began : TouchPhase::Ended;
        if (step++ < 2) e.input().addTouch(t);
    };
    // One frame for the press, one for the release and one without a touch for the result to
    // settle.
    f.frames(3);
    f.engine->beforeFrame = nullptr;
    EXPECT_TRUE(f.active("levelselection/mapUi/canvasPlayBtn"));
    EXPECT_TRUE(f.active("levelselection/mapUi/canvasMain"));
    EXPECT_TRUE(f.engine->shared().get<LevelPlanesFuncsShared>().playBtnClicked);
    auto* play = f.engine->findObjectOfType<MissionSelection_CS>(true);
    EXPECT_EQ(play->levelNumber, "5");
    GameObject* marker = f.engine->findObjectOfType<missionMapView>(true)->spinner.get();
    ASSERT_TRUE(marker && marker->parent());
    // Two levels up from the marker: its parent is the first child of the place, and the parent of
    // that is the place itself.
    EXPECT_EQ(marker->parent()->parent()->name(), "5") << "the marker sits on the place's first child";
    play->PlayClicked();
    EXPECT_EQ(f.prefs().getInt(key::levels), 5);
    f.frames(185);
    EXPECT_EQ(f.scene(), "desert");
}

TEST(Garage, ThePreviewBikeFollowsADragAndStaysWhereItIsLet) {
    test::TempDir dir;
    Front f("bikeSelectLevel 2", dir.path().string());
    GameObject* bike = f.engine->findPath("bikeModel/heavyBike");
    ASSERT_TRUE(bike && bike->getComponent<DragTransform>());
    auto* cam = f.engine->findWithTag("MainCamera")->getComponent<Camera>();
    const int w = f.engine->screenWidth(), h = f.engine->screenHeight();
    const Vec3 from = bike->transform().position();
    Vec3 s = cam->worldToScreenPoint(from + Vec3(0, 0.85f, 0), w, h);
    ASSERT_GT(s.z, 0.0f);
    // Press on the bike, slide 80 px to the right over a few frames, release.
    int step = 0;
    f.engine->beforeFrame = [&step, s](Engine& e) {
        Touch t;
        t.id = 1;
        // The finger moves 20 pixels a frame and stops at 80: steps 0 to 4 give 0, 20, 40, 60 and
        // 80, and the release at step 5 stays at 80. Steps 6 and 7 send no touch.
        t.position = Vec2(s.x + 20.0f * float(std::min(step, 4)), s.y);
        t.phase = step == 0 ? TouchPhase::Began : step < 5 ? TouchPhase::Moved : TouchPhase::Ended;
        if (step++ < 6) e.input().addTouch(t);
    };
    f.frames(8);
    f.engine->beforeFrame = nullptr;
    const Vec3 to = bike->transform().position();
    EXPECT_FALSE(bike->getComponent<DragTransform>()->dragging);
    // The bike slides at its own depth, so its origin keeps its place under the finger.
    const Vec3 o1 = cam->worldToScreenPoint(from, w, h), o2 = cam->worldToScreenPoint(to, w, h);
    // The origin is compared, not the touched point: moving by the same 80 pixels shows that the
    // bike keeps its offset from the finger and does not jump to it.
    EXPECT_NEAR(o2.x - o1.x, 80.0f, 0.5f);
    EXPECT_NEAR(o2.y, o1.y, 0.5f);
    EXPECT_NEAR(o2.z, o1.z, 1e-3f);
    f.frames(3);
    // Exact equality on purpose, as even a small drift after the release would be wrong.
    EXPECT_EQ(bike->transform().position(), to) << "released, it stays";
    // The camera still glides to the cruiser by the gap the bikes were set at.
    GameObject* camObj = f.engine->findWithTag("MainCamera");
    const Vec3 home = camObj->transform().position();
    f.get<storeBtnHandlers>().nextBike();
    // 300 frames, 5 s, give the glide time to come to rest within the tolerance.
    f.frames(300);
    // The bike was dragged away from its place before this. The camera must still travel the fixed
    // 6 units, not the distance to where the bike was left.
    EXPECT_NEAR(camObj->transform().position().x - home.x, 6.0f, 0.01f);
}

TEST(Showcase, TheMenuShowcaseRidesInThenItsTurntableStarts) {
    test::TempDir dir;
    Front f("mainMenu3", dir.path().string());
    GameObject* rig = f.engine->findPath("showcase");
    ASSERT_TRUE(rig && rig->getComponent<run>());
    auto* turn = rig->getComponent<Rotate1>();
    ASSERT_TRUE(turn);
    EXPECT_LT(rig->transform().position().x, -2.0f) << "it starts off to the left";
    // 62 frames in all, about 1.03 s, which is in the middle of the entrance. The next 60 make it
    // 2.03 s, past the 1.85 s at which the turntable starts.
    f.frames(60);
    EXPECT_FALSE(turn->enabled()) << "no turning during the entrance";
    f.frames(60); // past the 1.6 s entrance + 0.25 s
    EXPECT_TRUE(turn->enabled());
    EXPECT_NEAR(rig->transform().position().x, -0.7f, 1e-3f);
    const Quat before = rig->transform().rotation();
    f.frames(30);
    // The dot product of two rotations is 1 or -1 when they are the same, hence the absolute
    // value. Falling below 0.99999 takes a turn of roughly half a degree within these 30 frames.
    EXPECT_LT(std::abs(glm::dot(before, rig->transform().rotation())), 0.99999f) << "it turns";
    EXPECT_NEAR(rig->transform().position().x, -0.7f, 1e-3f) << "it turns about its own centre";
}

TEST(Showcase, TheNewcomerWavesThenJoinsTheHeavyBikeOnTheTurntable) {
    test::TempDir dir;
    Front f("consent", dir.path().string());
    GameObject* rider = f.engine->findPath("newcomer");
    GameObject* bike = f.engine->findPath("bikes/heavy");
    ASSERT_TRUE(rider && bike && rider->getComponent<runing>());
    // The rider starts as a root object of its own; joining the bike later shows as a change of
    // parent.
    EXPECT_EQ(rider->parent(), nullptr);
    // 122 frames with the two of the constructor, about 2.03 s and so before the 2.25 s mark. The
    // 30 that follow bring it to 2.53 s.
    f.frames(120);
    EXPECT_EQ(rider->parent(), nullptr) << "still waving (2 s + 0.25 s)";
    f.frames(30);
    ASSERT_EQ(rider->parent(), bike);
    auto* bikeClips = bike->getComponent<Animation>();
    ASSERT_TRUE(bikeClips);
    EXPECT_TRUE(bikeClips->isPlaying("heavyBike"));
    const Vec3 at = rider->transform().position();
    f.frames(60);
    // The rider is now a child of the bike, so the turning bike carries it along and its position
    // changes without any movement of its own.
    EXPECT_GT(glm::length(rider->transform().position() - at), 0.01f) << "it turns with the bikes";
}

} // namespace
} // namespace dl
