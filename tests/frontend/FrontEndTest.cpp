// The front end headless on the real scenes (consent, menu, garage and level
// list) with a real SQLite profile, driven by the operations their buttons call.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/GameFactory.h"
#include "engine/runtime/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/core/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/core/SharedState.h"
#include "frontend/FrontendShared.h"
#include "frontend/MainMenuScript.h"
#include "frontend/MissionSelection_CS.h"
#include "frontend/levelScript.h"
#include "frontend/storeBtnHandlers.h"
#include "frontend/weaponHandler.h"
#include "profile/ProfileKeys.h"
#include "services/AgreementHealth.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

struct Front {
    Front(const std::string& scene, const std::string& profileDir, const std::function<void(Preferences&)>& seed = {}) {
        GameSetup setup;
        setup.profileDir = profileDir;
        std::string err;
        engine = createGame(setup, err);
        if (!engine) throw std::runtime_error(err);
        if (seed) seed(engine->prefs());
        std::string loadErr = engine->scenes().loadSceneNow(scene);
        if (!loadErr.empty()) throw std::runtime_error(loadErr);
        frames(2);
    }
    Preferences& prefs() { return engine->prefs(); }
    bool active(const std::string& path) {
        GameObject* o = engine->findPath(path);
        return o && o->activeInHierarchy();
    }
    template <class T>
    T& get() {
        auto* c = engine->findObjectOfType<T>(true);
        if (!c) throw std::runtime_error("component missing");
        return *c;
    }
    std::string scene() const { return engine->scenes().activeSceneName(); }
    void frames(int n) { test::frames(*engine, n); }
    int namedObjects(const std::string& name) {
        int n = 0;
        for (GameObject* r : engine->roots()) n += r->name() == name;
        return n;
    }
    std::unique_ptr<Engine> engine;
};

TEST(Consent, AskedOnceAndRemembered) {
    test::TempDir dir;
    {
        Front f("consent", dir.path().string());
        EXPECT_TRUE(f.active("ui/consentPanel"));
        EXPECT_FALSE(f.active("ui/healthPanel"));
        f.get<AgreementHealth>().Onclick_Decline();
        f.frames(200);
        EXPECT_TRUE(f.active("ui/consentPanel")) << "declining keeps the question up";
        EXPECT_EQ(f.scene(), "consent");
        f.get<AgreementHealth>().Onclick_Agree();
        f.frames(1);
        EXPECT_EQ(f.prefs().getInt(key::privacyAccepted), 1);
        EXPECT_TRUE(f.active("ui/healthPanel"));
        f.frames(95); // 1.5 s of notice, then build index 1
        EXPECT_EQ(f.scene(), "splash");
        EXPECT_EQ(f.namedObjects("AdAndMusic"), 1);
        // Back on the first screen in the same run: no second music object.
        f.engine->scenes().loadSceneNow("consent");
        f.frames(2);
        EXPECT_EQ(f.namedObjects("AdAndMusic"), 1);
    }
    // The next launch goes straight to the notice.
    Front again("consent", dir.path().string());
    EXPECT_FALSE(again.active("ui/consentPanel"));
    EXPECT_TRUE(again.active("ui/healthPanel"));
    again.frames(95);
    EXPECT_EQ(again.scene(), "splash");
}

TEST(MainMenu, FirstRunSeedsTheStockOnceAndNeverRefillsSpentStock) {
    test::TempDir dir;
    {
        Front f("mainMenu3", dir.path().string());
        Preferences& p = f.prefs();
        EXPECT_EQ(p.getInt(key::Tickets), 1);
        for (const std::string* k : {&key::shields, &key::helmets, &key::boosts, &key::timers}) EXPECT_EQ(p.getInt(*k), 3) << *k;
        EXPECT_EQ(p.getInt(key::ammos), 20);
        EXPECT_EQ(p.getInt(key::cash), 0);
        p.setInt(key::helmets, 0);
        p.setInt(key::Tickets, 0);
        p.flush();
    }
    Front f("mainMenu3", dir.path().string());
    EXPECT_EQ(f.prefs().getInt(key::helmets), 0);
    EXPECT_EQ(f.prefs().getInt(key::Tickets), 0);
    EXPECT_EQ(f.prefs().getInt(key::shields), 3);
}

TEST(MainMenu, PlayWaitsFourSecondsThenLoadsTheGarageOnce) {
    test::TempDir dir;
    Front f("mainMenu3", dir.path().string());
    auto& menu = f.get<MainMenuScript>();
    menu.playFtn();
    EXPECT_TRUE(f.active("ui/progressPanel"));
    menu.playFtn(); // a second press changes nothing
    const auto loads = f.engine->scenes().loadCount();
    f.frames(239); // 3.98 s
    EXPECT_EQ(f.scene(), "mainMenu3");
    f.frames(2);
    EXPECT_EQ(f.scene(), "bikeSelectLevel 2");
    EXPECT_EQ(f.engine->scenes().loadCount(), loads + 1);
}

TEST(MainMenu, PlayIsIgnoredUnderTheQuitQuestionAndOverlays) {
    test::TempDir dir;
    Front f("mainMenu3", dir.path().string());
    auto& menu = f.get<MainMenuScript>();
    menu.storeBundleFtn();
    menu.playFtn();
    EXPECT_FALSE(menu.playClicked);
    menu.cashCloseFtn();
    f.engine->shared().get<MainMenuScriptShared>().QuitMenu = true;
    menu.playFtn();
    EXPECT_FALSE(menu.playClicked);
}

// Garage --------------------------------------------------------------------

TEST(Garage, FirstVisitSeedsTheFreeChoicesAndLocksTheRest) {
    test::TempDir dir;
    Front f("bikeSelectLevel 2", dir.path().string());
    Preferences& p = f.prefs();
    for (const char* k : {"shirt1Purchased", "yellowPurchased", "pistolPurchased"}) EXPECT_EQ(p.getString(k), "true") << k;
    EXPECT_EQ(p.getString(key::bikeColor), "yellow");
    EXPECT_EQ(p.getString(key::shirtColor), "shirt1");
    EXPECT_EQ(p.getInt(key::batSelect), 0);
    EXPECT_EQ(p.getInt(key::pistolSelect), 0);
    auto& w = f.get<weaponHandler>();
    EXPECT_TRUE(w.axeLock.get()->activeSelf());
    EXPECT_TRUE(w.shotgunLock.get()->activeSelf());
    EXPECT_FALSE(w.pistolLock.get()->activeSelf());
    EXPECT_FALSE(w.shirtsLock[0].get()->activeSelf());
    EXPECT_TRUE(w.shirtsLock[1].get()->activeSelf());
}

struct BuyCase {
    const char* label;
    void (*choose)(weaponHandler&);
    int price;
    const char* purchasedKey;
    const char* writesKey; // a choice key the purchase sets
    int writesInt;         // its value (-1: a string key, see writesString)
    const char* writesString;
};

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
            test::TempDir dir;
            const int wallet = c.price - shortBy;
            Front f("bikeSelectLevel 2", dir.path().string(), [wallet](Preferences& p) { p.setInt(key::cash, wallet); });
            auto& w = f.get<weaponHandler>();
            auto& store = f.get<storeBtnHandlers>();
            c.choose(w);
            EXPECT_FALSE(store.nextItem.get()->activeSelf()) << "Next is hidden while the choice is not owned";
            w.bikeBuyBtn();
            Preferences& p = f.prefs();
            if (shortBy) {
                EXPECT_EQ(p.getInt(key::cash), wallet);
                EXPECT_NE(p.getString(c.purchasedKey), "true");
                EXPECT_TRUE(w.insufficientCash.get()->activeSelf());
                EXPECT_FALSE(store.nextItem.get()->activeSelf());
                // Every item button is ignored until the notice is dismissed.
                w.pistolClicked();
                EXPECT_TRUE(w.gunPanelPurchasing || w.axePanelPurchasing || w.purchasingCostume);
                w.noInsufficientPanel();
                EXPECT_FALSE(w.insufficientPanelActive);
            } else {
                EXPECT_EQ(p.getInt(key::cash), 0);
                EXPECT_EQ(p.getString(c.purchasedKey), "true");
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
    Front f("bikeSelectLevel 2", dir.path().string(), [](Preferences& p) { p.setInt(key::cash, 100000); });
    auto& w = f.get<weaponHandler>();
    w.shirt2Clicked("shirt2,1500");
    w.bikeBuyBtn();
    EXPECT_EQ(f.prefs().getInt(key::ownBikeCostume), 1);
    w.BatClicked("redBat,5000");
    w.bikeBuyBtn();
    EXPECT_EQ(f.prefs().getInt(key::ownBikeCostume), 1);
    EXPECT_EQ(f.prefs().getString(key::batColor), "redBat");
}

TEST(Garage, NextStaysBlockedUntilTheChoiceIsOwnedOrCancelled) {
    test::TempDir dir;
    Front f("bikeSelectLevel 2", dir.path().string(), [](Preferences& p) { p.setInt(key::cash, 60000); });
    auto& store = f.get<storeBtnHandlers>();
    auto& w = f.get<weaponHandler>();
    for (int i = 0; i < 4; ++i) store.NextPlayerCharacteristic();
    ASSERT_EQ(store.characteristicNumber, 4); // the firearm step
    w.shotGunClicked();
    store.NextPlayerCharacteristic();
    EXPECT_EQ(store.characteristicNumber, 4) << "an unowned shotgun holds the wizard";
    w.cancelBikeCostume(); // back to the pistol, which is owned
    EXPECT_TRUE(store.nextItem.get()->activeSelf());
    w.shotGunClicked();
    w.bikeBuyBtn();
    store.NextPlayerCharacteristic();
    EXPECT_EQ(store.characteristicNumber, 5);
    EXPECT_TRUE(store.startButton.get()->activeSelf());
}

// Level list ------------------------------------------------------------------

TEST(LevelList, LocksAndRingsFollowTheProfile) {
    test::TempDir dir;
    Front f("bikeSelectLevel 2", dir.path().string(), [](Preferences& p) {
        setFlag(p, key::level1Unlocked, true);
        setFlag(p, "level2Unlocked", true);
        setFlag(p, "level3Unlocked", false);
    });
    f.get<storeBtnHandlers>().nextBtnFtn();
    f.frames(2);
    const std::string strip = "levelselection/list/strip/";
    auto ring = [&](int n) { return f.engine->findPath(strip + "level" + std::to_string(n) + "/Ring")->getComponent<Image>()->color; };
    EXPECT_FALSE(f.active(strip + "level1/Lock"));
    EXPECT_FALSE(f.active(strip + "level2/Lock"));
    EXPECT_TRUE(f.active(strip + "level3/Lock"));
    EXPECT_TRUE(f.active(strip + "level16/Lock"));
    EXPECT_FALSE(f.active(strip + "level3/Ring"));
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
    EXPECT_EQ(marker->parent()->name(), "level13");
}

TEST(LevelList, PlayWritesTheLevelAndLoadsTheRaceOnce) {
    test::TempDir dir;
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
    GameObject* holder = f.engine->createObject("mapPlay");
    auto* play = holder->addComponent<MissionSelection_CS>();
    play->LevelSelected = "desert";
    play->levelNumber = "6";
    play->PlayClicked();
    f.frames(200);
    EXPECT_EQ(f.scene(), "bikeSelectLevel 2") << "a locked place starts nothing";
    play->levelNumber = "5";
    play->PlayClicked();
    EXPECT_EQ(f.prefs().getInt(key::levels), 5);
    EXPECT_TRUE(f.engine->shared().get<LevelPlanesFuncsShared>().isPlayClicked);
    f.frames(185); // 3 s later
    EXPECT_EQ(f.scene(), "desert");
}

} // namespace
} // namespace dl
