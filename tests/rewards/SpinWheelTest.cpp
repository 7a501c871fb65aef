// The spin reel in a small physics fixture: six tiles of one unit on a
// body that moves along x, a pointer in front of them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Preferences.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Text.h"
#include "profile/ProfileKeys.h"
#include "rewards/resetDailySpin.h"
#include "support/TestEngine.h"

namespace dl::test {
namespace {

struct Reel {
    std::unique_ptr<Engine> e = makeEngine();
    resetDailySpin* spin;
    GameObject* pointer;
    Text* text;
    Reel() {
        GameObject* reel = e->createObject("spinner");
        reel->transform().setLocalPosition(resetDailySpin::kRestPosition);
        auto* rb = reel->addComponent<Rigidbody>();
        rb->useGravity = false;
        rb->setConstraints(FreezeRotation | FreezePositionY | FreezePositionZ);
        rb->setCenterOfMass(Vec3(16.0f, 0.0f, 0.0f)); // fixed, so wrapping tiles do not move it
        GameObject* tiles = e->createObject("tiles", reel);
        // A 33-unit strip: the tile reaching the "reset" trigger at its left
        // end wraps to the right end, so tiles always cover the pointer.
        const char* kinds[] = {"cash", "helmet", "boost", "bullet", "timer", "shield"};
        for (int i = 0; i < 33; ++i) {
            GameObject* t = e->createObject(kinds[i % 6], tiles);
            t->transform().setLocalPosition(Vec3(float(i), 0.0f, 0.0f));
            t->addComponent<BoxCollider>()->size = Vec3(1.0f, 1.0f, 0.2f);
            t->addComponent<spinChild>();
            e->createObject(std::to_string(10 + i), t);
        }
        GameObject* wrap = e->createObject("reset");
        wrap->transform().setPosition(resetDailySpin::kRestPosition + Vec3(-1.5f, 0.0f, 0.0f));
        auto* trigger = wrap->addComponent<BoxCollider>();
        trigger->size = Vec3(0.2f, 4.0f, 4.0f);
        trigger->setTrigger(true);
        pointer = e->createObject("pointer");
        pointer->transform().setPosition(resetDailySpin::kRestPosition + Vec3(16.0f, 0.0f, -0.5f));
        GameObject* showcase = e->createObject("target");
        showcase->transform().setPosition(resetDailySpin::kRestPosition + Vec3(0.0f, 3.0f, -2.0f));
        spin = reel->addComponent<resetDailySpin>();
        spin->parent.reset(tiles);
        spin->pointer.reset(pointer);
        spin->target.reset(showcase);
        spin->firework.reset(e->createObject("firework"));
        spin->firework->setActive(false);
        text = e->createObject("bonusText")->addComponent<Text>();
        spin->bonusText.reset(text);
        frames(*e, 2);
    }
    int total() {
        int sum = 0;
        for (const std::string* k : {&key::cash, &key::helmets, &key::boosts, &key::ammos, &key::timers, &key::shields})
            sum += e->prefs().getInt(*k);
        return sum;
    }
};

TEST(SpinWheel, ASpinCostsATicketAndPaysTheTileUnderThePointer) {
    Reel r;
    r.e->prefs().setInt(key::Tickets, 1);
    r.spin->startSpinner();
    EXPECT_EQ(r.e->prefs().getInt(key::Tickets), 0);
    EXPECT_EQ(r.e->prefs().getInt(key::ticketUsed), 1);
    r.spin->startSpinner(); // while spinning: ignored
    EXPECT_EQ(r.e->prefs().getInt(key::ticketUsed), 1);

    int guard = 0;
    while (r.spin->start_ && guard++ < 60 * 30) frames(*r.e, 1);
    ASSERT_FALSE(r.spin->start_) << "the reel stops";
    // Paid at the stop: the tile that stood in front of the pointer, by the
    // amount its first child names, into the key its name names.
    EXPECT_NEAR(r.pointer->transform().position().x, r.spin->startingPosOfChild.x, 1e-3f);
    GameObject* paid = nullptr;
    for (GameObject* t : r.spin->parent->children())
        if (t->children()[0]->name() == std::to_string(r.spin->amountOfBonus)) paid = t;
    ASSERT_TRUE(paid);
    EXPECT_EQ(r.e->prefs().getInt(resetDailySpin::rewardKey(paid->name())), r.spin->amountOfBonus);
    EXPECT_EQ(r.total(), r.spin->amountOfBonus) << "one tile paid";

    // The announcement is typed out, then the reel comes back to rest.
    frames(*r.e, 60 * 6);
    EXPECT_FALSE(r.spin->bonusGiven());
    EXPECT_NEAR(r.spin->gameObject()->transform().localPosition().x, resetDailySpin::kRestPosition.x, 1e-3f);
    r.spin->startSpinner();
    EXPECT_EQ(r.e->prefs().getInt(key::ticketUsed), 1) << "no ticket left";
}

TEST(SpinWheel, AnnouncementAndRewardKeys) {
    EXPECT_EQ(resetDailySpin::announcement("cash", "500"), "You have won 500 Coins !!");
    EXPECT_EQ(resetDailySpin::announcement("helmet", "2"), "You have won 2 helmet!!");
    EXPECT_EQ(resetDailySpin::rewardKey("bulletTile"), key::ammos);
    EXPECT_EQ(resetDailySpin::rewardKey("star"), "");
}

TEST(SpinWheel, SwipeOfMoreThan30PixelsSpins) {
    for (auto [dx, spins] : {std::pair{30.0f, false}, std::pair{31.0f, true}}) {
        Reel r;
        r.e->prefs().setInt(key::Tickets, 3);
        auto touch = [&](TouchPhase ph, float x) {
            r.e->beforeFrame = [ph, x](Engine& e) { e.input().setTouches({Touch{1, ph, Vec2(x, 300.0f)}}); };
            frames(*r.e, 1);
        };
        touch(TouchPhase::Began, 600.0f);
        touch(TouchPhase::Moved, 600.0f - dx / 2);
        touch(TouchPhase::Ended, 600.0f - dx);
        r.e->beforeFrame = nullptr;
        EXPECT_EQ(r.e->prefs().getInt(key::Tickets), spins ? 2 : 3) << dx;
        if (spins) EXPECT_FLOAT_EQ(r.spin->swipeValue, -dx);
    }
}

} // namespace
} // namespace dl::test
