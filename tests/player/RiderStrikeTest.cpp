// Punches and kicks: the touch corners, the landing windows and one hit per strike.
#include <gtest/gtest.h>

#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneManager.h"
#include "engine/runtime/Engine.h"
#include "opponents/newLevelCrashed.h"
#include "player/BikeRig.h"
#include "support/HeldRival.h"

namespace dl::test {
namespace {

// Stands in for an opponent's hit counter.
class opponentProbe : public newLevelCrashed {
public:
    int punches = 0, kicks = 0;
    // Punches and kicks are counted apart, so a test can also show that the wrong kind did not
    // land. Any other weapon name is ignored.
    void opponentAttacked(const std::string& weapon) override {
        if (weapon == "punch") ++punches;
        if (weapon == "kick") ++kicks;
    }
};

// Registers the counters and the handler by name. The cast spells out the handler's exact
// signature, one string and no result.
DL_COMPONENT(opponentProbe) {
    b.field("punches", &opponentProbe::punches)
        .field("kicks", &opponentProbe::kicks)
        .op("opponentAttacked", static_cast<void (opponentProbe::*)(const std::string&)>(&opponentProbe::opponentAttacked));
}

// A finger in a corner of the screen (bottom-left origin), for a few steps.
void touchCorner(BikeRig& rig, bool punchCorner, int heldFrames = 3) {
    // Touches ten pixels in from the bottom-left corner for a punch or the bottom-right for a
    // kick. The width is read from the engine, so the kick corner follows the screen size.
    Input& in = rig.engine().input();
    const float W = float(rig.engine().screenWidth());
    Touch t;
    t.id = 1;
    t.phase = TouchPhase::Began;
    t.position = punchCorner ? Vec2(10.0f, 10.0f) : Vec2(W - 10.0f, 10.0f);
    in.setTouches({t});
    rig.frames(heldFrames);
    // The finger is lifted at the end, so the next call is a new touch and not the old one still
    // held.
    in.clearTouches();
}

struct Striker {
    BikeRig rig;
    GameObject* hand = nullptr;
    GameObject* leg = nullptr;

    explicit Striker(int bikeCount) : rig({.bikeCount = bikeCount}) {
        // A constructor cannot use the fatal test assertions, so a failed rig just returns early
        // with hand and leg still null. Each test must check rig.error() before it calls
        // opponent(), which reads both.
        if (!rig.error().empty()) return;
        rig.startRace();
        rig.handOver();
        // Hold the bike still; the ray points are fixed markers on it, so the
        // windows do not depend on where a clip puts the hand.
        rig.bikeState().startRace = false;
        // The markers are children of the bike, so their offsets are from the bike: the hand 0.3
        // to the left, the leg 0.3 to the right.
        hand = rig.engine().createObject("testHand", rig.bike());
        hand->transform().setLocalPosition(Vec3(-0.3f, 1.0f, 0.0f));
        leg = rig.engine().createObject("testLeg", rig.bike());
        leg->transform().setLocalPosition(Vec3(0.3f, 0.5f, 0.0f));
        rig.rider().hand = hand;
        rig.rider().leg = leg;
    }

    // An opponent whose root sits `dx` to the side of the bike's root, with its
    // body reaching up to just beyond the ray's origin on the struck side.
    opponentProbe* opponent(const char* name, float dx, bool left) {
        // The root carries the name and the sideways offset, and the child carries the collider.
        // The two are placed separately, so a case can move the root while the body stays where
        // the ray can meet it.
        GameObject* root = rig.engine().createObject(name);
        const Vec3 bike = rig.bike()->transform().position();
        root->transform().setPosition(Vec3(bike.x + dx, bike.y, bike.z));
        GameObject* body = rig.engine().createObject("body", root);
        body->setLayer(8);
        // With the bike at x = 0, a left opponent has its near face at -0.3 - 0.05 = -0.35 and its
        // centre at -0.55. The box is 0.4 wide, so it spans -0.75 to -0.35. On the right the face
        // is at 0.3 + 0.15 = 0.45 and the box spans 0.45 to 0.85.
        const float face = left ? hand->transform().position().x - 0.05f : leg->transform().position().x + 0.15f;
        body->transform().setPosition(Vec3(face + (left ? -0.2f : 0.2f), bike.y + 1.0f, bike.z));
        body->addComponent<BoxCollider>()->setSize(Vec3(0.4f, 3.0f, 6.0f));
        return root->addComponent<opponentProbe>();
    }

    void touch(bool punchCorner, int heldFrames = 3) { touchCorner(rig, punchCorner, heldFrames); }
};

// One row of the table: which bike strikes, with which limb, at an opponent of what name and
// offset, and whether it should count. Punches use negative offsets and kicks positive ones.
struct WindowCase {
    const char* label;
    int bikeCount;
    bool punch;
    const char* target;
    float dx;
    bool lands;
};

// Lets a failing case print its label in place of raw bytes.
std::ostream& operator<<(std::ostream& os, const WindowCase& c) { return os << c.label; }

const WindowCase kWindows[] = {
    {"punch at -0.36 lands", 1, true, "opponentFatguy", -0.36f, true},
    {"punch at -0.35 lands", 1, true, "opponentFatguy", -0.35f, true},
    {"punch at -0.30 misses", 1, true, "opponentFatguy", -0.30f, false},
    {"kick at 0.45 lands", 1, false, "heavybike endless 2", 0.45f, true},
    {"kick at 0.55 misses", 1, false, "heavybike endless 2", 0.55f, false},
    {"heavy punch reaches tall guys", 1, true, "opponentTallguys", -0.5f, true},
    {"cruiser punch ignores tall guys", 2, true, "opponentTallguys", -0.5f, false},
    {"cruiser punch at -0.4 lands", 2, true, "opponentFatguy", -0.4f, true},
    {"cruiser kick at 0.5 lands", 2, false, "opponentFatguy", 0.5f, true},
    {"a rider of another name is no target", 1, true, "trafficCar", -0.5f, false},
};

class StrikeWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(StrikeWindows, LandOnlyInsideTheirWindow) {
    const WindowCase& c = GetParam();
    Striker s(c.bikeCount);
    ASSERT_EQ(s.rig.error(), "");
    opponentProbe* probe = s.opponent(c.target, c.dx, c.punch);
    s.touch(c.punch);
    // The strike starts in every row, even those that miss. The window decides only whether the
    // opponent is told of it.
    EXPECT_TRUE(s.rig.rider().isAttacking);
    s.rig.gameSeconds(0.5);
    EXPECT_EQ(c.punch ? probe->punches : probe->kicks, c.lands ? 1 : 0);
    EXPECT_EQ(c.punch ? probe->kicks : probe->punches, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, StrikeWindows, ::testing::ValuesIn(kWindows));

// The real rival beside the real rider, its root where a rival's side steps
// leave it: the kick, starting beside the bike, already inside the rival's
// body box there, still has to find it.
struct ParkedCase {
    const char* label;
    int bikeCount;
    // Distance from the bike's root to the rival's, positive because a kick goes to the right.
    float dx;
    bool lands;
};

std::ostream& operator<<(std::ostream& os, const ParkedCase& c) { return os << c.label; }

const ParkedCase kParked[] = {
    {"heavy kick on a rival 0.36 off", 1, 0.36f, true},
    {"heavy kick on a rival 0.44 off", 1, 0.44f, true},
    {"heavy kick on a rival 0.6 off", 1, 0.6f, false},
    {"cruiser kick on a rival 0.36 off", 2, 0.36f, true},
    {"cruiser kick on a rival 0.42 off", 2, 0.42f, true},
    {"cruiser kick on a rival 0.6 off", 2, 0.6f, false},
};

class ParkedRival : public ::testing::TestWithParam<ParkedCase> {};

TEST_P(ParkedRival, TakesTheKickWithinReach) {
    const ParkedCase& c = GetParam();
    BikeRig rig({.bikeCount = c.bikeCount});
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    rig.handOver();
    rig.bikeState().startRace = false; // the bike holds still
    rig.frames(5);
    // The position is read after the bike has stood for a few frames, so the rival is placed
    // beside where it really is.
    const Vec3 at = rig.bike()->transform().position();
    const Vec3 beside(at.x + c.dx, at.y, at.z);
    GameObject* rival = rig.engine().scenes().instantiatePrefab("rivalRider", beside, identityQuat());
    ASSERT_NE(rival, nullptr);
    // The rival is held at the spot where it was created, so the distance in the table still
    // applies when the kick arrives.
    holdRival(*rival, beside);
    auto* hits = rival->getComponent<newLevelCrashed>();
    ASSERT_NE(hits, nullptr);
    rig.frames(2);

    touchCorner(rig, false);
    rig.gameSeconds(0.8);
    // Only hit or no hit is compared, since the table says nothing about how many.
    EXPECT_EQ(hits->count > 0, c.lands) << "hits " << hits->count;
}

INSTANTIATE_TEST_SUITE_P(Table, ParkedRival, ::testing::ValuesIn(kParked));

class Strikes : public ::testing::TestWithParam<int> {};

TEST_P(Strikes, LandOncePerStrikeAndAgainAfterTheStrikeEnds) {
    Striker s(GetParam());
    ASSERT_EQ(s.rig.error(), "");
    opponentProbe* probe = s.opponent("opponentFatguy", -0.6f, true);
    s.touch(true);
    // The opponent stays in reach throughout, so without the latch the one strike could count
    // again on later frames. At 0.9 s there is still one punch, and 0.2 s later the strike is over
    // and callOnce is true again.
    s.rig.gameSeconds(0.9);
    EXPECT_EQ(probe->punches, 1) << "the strike latch holds for the rest of the strike";
    s.rig.gameSeconds(0.2);
    EXPECT_FALSE(s.rig.rider().isAttacking);
    EXPECT_TRUE(s.rig.rider().callOnce);
    // A second touch must bring the count to 2, which shows that the latch was really released.
    s.touch(true);
    s.rig.gameSeconds(0.5);
    EXPECT_EQ(probe->punches, 2);
}

TEST_P(Strikes, ATouchDuringARampFlightIsIgnoredAndTheLatchStaysArmed) {
    Striker s(GetParam());
    ASSERT_EQ(s.rig.error(), "");
    // The two flight flags are tried one at a time, the first cleared before the second is set, so
    // each is shown to block on its own. The latches must stay true, or the first touch after
    // landing would be lost.
    s.rig.motion().flyoverStart = true;
    s.touch(true);
    EXPECT_FALSE(s.rig.rider().isAttacking);
    EXPECT_FALSE(s.rig.rider().leftPunchbool);
    EXPECT_TRUE(s.rig.rider().punchOnce);
    s.rig.motion().flyoverStart = false;
    s.rig.motion().isJumping = true;
    s.touch(false);
    EXPECT_FALSE(s.rig.rider().isAttacking);
    EXPECT_TRUE(s.rig.rider().attackOnce);
}

TEST_P(Strikes, NoStrikeBeforeTheHandOver) {
    Striker s(GetParam());
    ASSERT_EQ(s.rig.error(), "");
    // The Striker has already been handed over, so the flag is cleared again to go back to the
    // fly-by.
    s.rig.engine().shared().get<TiltControlShared>().startTiltAfterCam = false;
    s.touch(true);
    // The heavy rider waits for the end of the fly-by; the cruiser only for the start.
    EXPECT_EQ(s.rig.rider().isAttacking, GetParam() == 2);
}

TEST_P(Strikes, TheKickCornerRearmsAfterItsOwnTime) {
    Striker s(GetParam());
    ASSERT_EQ(s.rig.error(), "");
    s.touch(false);
    ASSERT_TRUE(s.rig.rider().isAttacking);
    EXPECT_FALSE(s.rig.rider().attackOnce);
    // The heavy kick is checked at 0.94 s and 1.04 s, the cruiser's at 0.86 s and 0.96 s, each
    // counted after the three touch frames. The kick must still be latched at the first check and
    // free at the second.
    const double reArm = GetParam() == 1 ? 1.0 : 0.92;
    s.rig.gameSeconds(reArm - 0.06);
    EXPECT_FALSE(s.rig.rider().attackOnce);
    s.rig.gameSeconds(0.1);
    EXPECT_TRUE(s.rig.rider().attackOnce);
    EXPECT_FALSE(s.rig.rider().isAttacking);
}

TEST_P(Strikes, TheKeyboardStandsForTheCorners) {
    Striker s(GetParam());
    ASSERT_EQ(s.rig.error(), "");
    // The key is down for two frames with no finger on the screen, so the attack can only come
    // from the keyboard.
    s.rig.engine().input().setKey(keyFromName("J"), true);
    s.rig.frames(2);
    s.rig.engine().input().setKey(keyFromName("J"), false);
    EXPECT_TRUE(s.rig.rider().isAttacking);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Strikes, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param == 1 ? "heavy" : "cruiser"; });

} // namespace
} // namespace dl::test
