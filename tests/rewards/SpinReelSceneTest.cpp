// The spin reel as the menu scene lays it out: the tile paid is the one
// square under the pointer, and the reel rolls back to rest with its clip.
#include <gtest/gtest.h>

#include <cmath>

#include "app/GameFactory.h"
#include "engine/animation/Animation.h"
#include "engine/core/Preferences.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "profile/ProfileKeys.h"
#include "rewards/resetDailySpin.h"
#include "support/TestEngine.h"

namespace dl::test {
namespace {

constexpr const char* kReel = "ui/spinPanel/box/spinWheel/reel";

struct MenuReel {
    TempDir dir;
    std::unique_ptr<Engine> e;
    resetDailySpin* spin = nullptr;
    GameObject* pointer = nullptr;
    GameObject* tiles = nullptr;
    MenuReel() {
        GameSetup setup;
        setup.profileDir = dir.path().string();
        std::string err;
        e = createGame(setup, err);
        EXPECT_EQ(e->scenes().loadSceneNow("mainMenu3"), "");
        frames(*e, 3);
        e->findPath("menu")->getComponentByName("MainMenuScript")->call("dailyBonus");
        frames(*e, 2);
        spin = e->findPath(kReel)->getComponent<resetDailySpin>();
        pointer = spin->pointer.get();
        tiles = spin->parent.get();
    }
    // The tile straight ahead of the pointer, as the reel itself looks.
    GameObject* underPointer() {
        RaycastHit hit;
        if (!physics::raycast(*e, pointer->transform().position(), Vec3(0.0f, 0.0f, 1.0f), 1.0f, hit)) return nullptr;
        GameObject* t = hit.gameObject;
        while (t && !t->getComponent<spinChild>()) t = t->parent();
        return t;
    }
    float offset(GameObject* tile) { return tile->transform().position().x - pointer->transform().position().x; }
    int rewardsHeld(const std::string& k) { return k.empty() ? 0 : e->prefs().getInt(k); }
};

TEST(SpinReelScene, AtRestATileSitsSquareUnderThePointer) {
    MenuReel m;
    ASSERT_TRUE(m.spin && m.pointer && m.tiles);
    GameObject* t = m.underPointer();
    ASSERT_TRUE(t);
    EXPECT_NEAR(m.offset(t), 0.0f, 1e-3f);
}

// Stops at several places: presets and swipes differ from spin to spin.
TEST(SpinReelScene, ThePaidTileIsTheOneUnderThePointerAndTheReelReturns) {
    MenuReel m;
    ASSERT_TRUE(m.spin);
    for (float swipe : {1.0f, -37.0f, -91.0f}) {
        SCOPED_TRACE(swipe);
        m.e->prefs().setInt(key::Tickets, 1);
        m.spin->swipeValue = swipe;
        m.spin->startSpinner();
        ASSERT_TRUE(m.spin->start_);
        int guard = 0;
        while (m.spin->start_ && guard++ < 60 * 40) frames(*m.e, 1);
        ASSERT_FALSE(m.spin->start_) << "the reel stops";

        // The won tile is the one that left the strip for the showcase.
        frames(*m.e, 1);
        GameObject* won = nullptr;
        for (GameObject* t : m.tiles->children())
            if (std::fabs(t->transform().position().z - m.tiles->transform().position().z) > 0.05f) won = t;
        ASSERT_TRUE(won);
        std::string k = resetDailySpin::rewardKey(won->name());
        EXPECT_EQ(m.spin->amountOfBonus, std::stoi(won->children()[0]->name()));
        EXPECT_NEAR(m.spin->startingPosOfChild.x, m.pointer->transform().position().x, 1e-3f)
            << "the tile's home is square under the pointer";

        // Home again after the announcement: it is the tile under the
        // pointer, centred on it.
        guard = 0;
        while ((m.spin->moveTowardTarget || m.spin->moveTowardOriginal) && guard++ < 60 * 10) frames(*m.e, 1);
        ASSERT_EQ(m.underPointer(), won);
        EXPECT_NEAR(m.offset(won), 0.0f, 1e-3f);
        // The whole strip slid with it: every tile a whole number of tiles away.
        for (GameObject* t : m.tiles->children()) {
            float d = m.offset(t);
            EXPECT_NEAR(d, std::round(d), 1e-3f) << t->name();
        }
        EXPECT_GE(m.rewardsHeld(k), m.spin->amountOfBonus);

        // Back to rest: the strip rolls in with "spinReturn" and settles at
        // its rest place before the next spin is allowed.
        Animation* anim = m.spin->gameObject()->getComponent<Animation>();
        ASSERT_TRUE(anim && anim->hasClip("spinReturn"));
        guard = 0;
        while (!anim->isPlaying("spinReturn") && guard++ < 60 * 2) frames(*m.e, 1);
        ASSERT_TRUE(anim->isPlaying("spinReturn"));
        frames(*m.e, 1);
        EXPECT_GT(m.tiles->transform().localPosition().x, 0.5f) << "the strip comes in from the right";
        EXPECT_TRUE(m.spin->bonusGiven());
        guard = 0;
        while (m.spin->bonusGiven() && guard++ < 60 * 3) frames(*m.e, 1);
        EXPECT_FALSE(anim->isPlaying("spinReturn"));
        EXPECT_NEAR(m.tiles->transform().localPosition().x, 0.0f, 1e-5f);
        Vec3 rest = m.spin->gameObject()->transform().localPosition();
        EXPECT_NEAR(rest.x, resetDailySpin::kRestPosition.x, 1e-4f);
        EXPECT_NEAR(rest.z, resetDailySpin::kRestPosition.z, 1e-4f);
        GameObject* t = m.underPointer();
        ASSERT_TRUE(t);
        EXPECT_NEAR(m.offset(t), 0.0f, 1e-3f);
    }
}

TEST(SpinReelScene, GiveBonusTakesTileAndAmountInOneText) {
    MenuReel m;
    ASSERT_TRUE(m.spin);
    int cash = m.e->prefs().getInt(key::cash), helmets = m.e->prefs().getInt(key::helmets);
    struct Case {
        const char* arg;
        int cash, helmets;
    } cases[] = {
        {"cash,500", 500, 0},  {"helmet,2", 0, 2}, {"big,cash,7", 7, 0}, // split at the last comma
        {"cash", 0, 0},        {"cash,", 0, 0},    {"cash,12x", 0, 0},   // no amount or an unreadable one
        {"star,900", 0, 0},                                                // not a prize
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        ASSERT_TRUE(m.spin->call("giveBonus", std::string(c.arg)));
        EXPECT_EQ(m.e->prefs().getInt(key::cash) - cash, c.cash);
        EXPECT_EQ(m.e->prefs().getInt(key::helmets) - helmets, c.helmets);
        cash = m.e->prefs().getInt(key::cash);
        helmets = m.e->prefs().getInt(key::helmets);
    }
}

} // namespace
} // namespace dl::test
