// The player's weapons in the real race scene: the timed attack sequences,
// one melee hit per swing, the refill rule, lanes, ranges and the car hunts.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/Collider.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/core/SharedState.h"
#include "opponents/newLevelCrashed.h"
#include "player/startMove.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceFixture.h"
#include "support/HeldRival.h"
#include "weapons/WeaponsShared.h"
#include "weapons/missileScript.h"
#include "weapons/swingTrail.h"
#include "weapons/weaponAI.h"

namespace dl {

// Stands in for a struck rider's hit entry.
class weaponTarget : public Component {
public:
    // Keeps one entry for each call in order, so the size is the number of hits and the text tells
    // which weapon made them.
    std::vector<std::string> hits;
    void opponentAttacked(const std::string& weapon) { hits.push_back(weapon); }
};
// The weapon code knows nothing of this test class and reaches the method by the name bound here,
// so that text must stay equal to the name used for real riders.
DL_COMPONENT(weaponTarget) { b.op("opponentAttacked", &weaponTarget::opponentAttacked); }

namespace {

using test::Race;
using test::RaceOptions;

// Throws when the component is absent, because a function returning a reference cannot use the
// fatal assertions of GoogleTest. The exception is reported as a failure of the running test.
weaponAI& weapons(Race& race) {
    auto* w = race.bike().getComponent<weaponAI>();
    if (!w) throw std::runtime_error("no weapon system on the bike");
    return *w;
}

// A race held still at the start, weapons ready.
struct Armed {
    Race race;
    explicit Armed(RaceOptions o) : race(std::move(o)) {
        race.startRacing();
        race.moveBikeTo(-880.0f);
        // Lets the components run at the new position before a test acts on them.
        race.frames(2);
    }
    weaponAI& w() { return weapons(race); }
};

// ---------------------------------------------------------------------------
// Timed sequences

struct Timing {
    // Minus one has two uses: in a measured result the step was not seen, and in an expected one
    // the step is not checked.
    float drawn = -1, shot = -1, holstered = -1, over = -1;
};

// The rows are written before any race exists, so the start action, the watched object and the
// expected times are functions that receive the weapon system later. Times that depend on a clip
// are then worked out from the clip really loaded.
struct SequenceCase {
    const char* label;
    int bike;          // 1 heavy, 2 cruiser
    int batSelect, pistolSelect;
    std::function<void(weaponAI&)> begin;
    std::function<GameObject*(weaponAI&)> inHand;
    std::function<Timing(weaponAI&)> expected;
};

// Plays one sequence and notes the game time of the first frame in which each step can be seen. It
// watches only the visibility of the weapon in hand, the shot counter and the attacking flag, so
// the results do not depend on how the steps are scheduled.
Timing run(Armed& a, const SequenceCase& c, float scale) {
    Engine& e = a.race.engine();
    weaponAI& w = a.w();
    e.time().timeScale = scale;
    // The reset comes before the start time and the shot count are read, so nothing left from an
    // earlier attack enters the measurement.
    w.resetAll();
    const double t0 = e.time().time;
    const int shots0 = w.shots;
    c.begin(w);
    Timing t;
    GameObject* hand = c.inHand(w);
    // A weapon shown by the start call itself is recorded at zero, before a frame has run. The
    // missile rows expect exactly this.
    if (hand && hand->activeSelf()) t.drawn = 0.0f;
    // The limit stops a sequence that does not end. At time scale 0.3 it still allows 2000 * 0.3 /
    // 60 = 10 s of game time, and if it is reached the end time stays at minus one and fails the
    // comparison.
    for (int i = 0; i < 2000 && t.over < 0; ++i) {
        // Set again before each frame, so a change of speed made by the scene lasts for one frame
        // at most and does not carry on.
        e.time().timeScale = scale;
        e.frame();
        const float now = float(e.time().time - t0);
        const bool shown = hand && hand->activeSelf();
        if (t.drawn < 0 && shown) t.drawn = now;
        if (t.shot < 0 && w.shots > shots0) t.shot = now;
        // Hidden counts as holstered only after the weapon has been drawn. Without that condition
        // the frames before the draw would already count.
        if (t.drawn >= 0 && t.holstered < 0 && !shown) t.holstered = now;
        if (!w.isAttacking) t.over = now;
    }
    e.time().timeScale = 1.0f;
    return t;
}

// Seven rows at two speeds give fourteen races. The expected times are the same for both speeds
// because they are measured in game time; only the allowed lateness changes, with the length of a
// frame.
TEST(WeaponSequences, StepsLandOnTheirTimesAtFullSpeedAndInSlowMotion) {
    const SequenceCase cases[] = {
        {"left bat swing", 1, 0, 0, [](weaponAI& w) { w.BatAttack(true, false); },
         [](weaponAI& w) { return w.batLeftInner.get(); },
         [](weaponAI& w) { return Timing{0.2f, -1, 0.55f, w.clipLength(w.batLeft) * 0.5f}; }},
        {"right axe swing", 2, 1, 0, [](weaponAI& w) { w.BatAttack(false, true); },
         [](weaponAI& w) { return w.axeRightInner.get(); },
         [](weaponAI& w) { return Timing{0.2f, -1, 0.55f, w.clipLength(w.batLeft) * 0.5f}; }},
        {"pistol", 1, 0, 0, [](weaponAI& w) { w.pistolSequence(); }, [](weaponAI& w) { return w.pistolInner.get(); },
         [](weaponAI& w) {
             float p = w.clipLength(w.pistol);
             // The draw and the holstering are fixed times, while the shot and the end follow the
             // clip. A clip of 2 s would fire at 0.5 s and finish at 1 s.
             return Timing{0.3f, p * 0.25f, 0.925f, p * 0.5f};
         }},
        {"shotgun, heavy-bike rider", 1, 0, 1, [](weaponAI& w) { w.shotgunSequence(); },
         [](weaponAI& w) { return w.shotgunInner.get(); },
         [](weaponAI& w) {
             float s = w.clipLength(w.shotgun);
             // The draw falls at about 0.533 s and the shot after a third of the clip, since 0.5 /
             // 1.5 is one third. A 3 s clip would fire at 1 s here and at 1.5 s for the cruiser
             // rider, yet both attacks end with the full clip.
             return Timing{8.0f / 15.0f, s * 0.5f / 1.5f, 1.4f, s};
         }},
        {"shotgun, cruiser rider", 2, 0, 1, [](weaponAI& w) { w.shotgunSequence(); },
         [](weaponAI& w) { return w.shotgunInner.get(); },
         [](weaponAI& w) {
             float s = w.clipLength(w.shotgun);
             return Timing{0.4f, s * 0.5f, 1.6f, s};
         }},
        {"missile, heavy-bike rider", 1, 0, 2, [](weaponAI& w) { w.missileSequence(); },
         [](weaponAI& w) { return w.missileInner.get(); },
         [](weaponAI& w) { return Timing{0.0f, 0.8334f, 0.8334f, w.clipLength(w.missile)}; }},
        {"missile, cruiser rider", 2, 0, 2, [](weaponAI& w) { w.missileSequence(); },
         [](weaponAI& w) { return w.missileInner.get(); },
         [](weaponAI& w) {
             float m = w.clipLength(w.missile);
             // The missile leaves the hand in the moment it is launched, so the shot and the
             // holstering share one time. For this rider it is half the clip, for the heavy-bike
             // rider a fixed 0.8334 s.
             return Timing{0.0f, m * 0.5f, m * 0.5f, m};
         }},
    };
    for (float scale : {1.0f, 0.3f}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.label) + " at time scale " + std::to_string(scale));
            Armed a({.level = 1,
                     .bike = c.bike,
                     .profileInts = {{key::batSelect, c.batSelect}, {key::pistolSelect, c.pistolSelect}}});
            ASSERT_NE(c.inHand(a.w()), nullptr) << "the in-hand copy is bound";
            // A clip that failed to load would have no length and would pull the times derived
            // from it down to zero, so this stops the row before such times are compared.
            ASSERT_GT(a.w().clipLength(c.bike == 1 ? a.w().pistol : a.w().shotgun), 0.0f);
            const Timing want = c.expected(a.w());
            const Timing got = run(a, c, scale);
            // A timed call runs in the first frame at or after its time.
            const float frame = scale / 60.0f + 1e-4f;
            // Accepts a step from its time up to one frame later, with a small allowance for
            // rounding. A step due at 0.2 s must be seen by about 0.2168 s at full speed and by
            // about 0.2051 s at scale 0.3. Being early is a failure too.
            auto near = [&](float g, float wnt, const char* step) {
                if (wnt < 0) return;
                EXPECT_GE(g, wnt - 1e-4f) << step;
                EXPECT_LE(g, wnt + frame) << step;
            };
            near(got.drawn, want.drawn, "weapon drawn");
            near(got.shot, want.shot, "shot");
            near(got.holstered, want.holstered, "weapon holstered");
            near(got.over, want.over, "riding model back");
            // The two rider models take turns, so the end of a sequence has to switch the riding
            // one on and the armed one off.
            EXPECT_TRUE(a.w().normalPlayer->activeSelf());
            EXPECT_FALSE(a.w().weaponisedPlayer->activeSelf());
        }
    }
}

// Each side has a pair of flags: one is true while its swing runs, the other is false during that
// time and true again when a new swing may start. The test follows both through an ignored press
// and a change of side.
TEST(WeaponSequences, ASecondPressIsIgnoredAndTheOtherSideTakesOver) {
    Armed a({.level = 1});
    weaponAI& w = a.w();
    w.AxeAttack_Left();
    a.race.frames(6);
    EXPECT_TRUE(w.BatLeftAttack);
    EXPECT_FALSE(w.batLeftOnce);
    w.AxeAttack_Left();  // ignored: the swing runs on
    EXPECT_TRUE(w.BatLeftAttack);
    // The abandoned side must be made ready again in the same call. Otherwise its flag would stay
    // false, because the swing that would have restored it no longer runs to its end.
    w.AxeAttack_Right(); // aborts the left swing, starts its own
    EXPECT_FALSE(w.BatLeftAttack);
    EXPECT_TRUE(w.BatRightAttack);
    EXPECT_TRUE(w.batLeftOnce);
    a.race.seconds(1.0f);
    EXPECT_FALSE(w.isAttacking);
    EXPECT_TRUE(w.batRightOnce);
}

// ---------------------------------------------------------------------------
// One melee hit per swing

TEST(WeaponMelee, OneSwingLandsOneHitAndOnePopup) {
    Armed a({.level = 1});
    weaponAI& w = a.w();
    Engine& e = a.race.engine();
    // Hold the ray point still on the bike so the hit does not depend on the clip.
    GameObject* point = e.createObject("testRayPoint", &a.race.bike());
    // The offset is in the bike's own space, 0.9 to the left and 1.2 up, so the point goes
    // wherever the bike goes.
    point->transform().setLocalPosition(Vec3(-0.9f, 1.2f, 0.0f));
    w.leftRaycast = point;
    const Vec3 bike = a.race.bike().transform().position();
    GameObject* root = e.createObject("opponentTallguys");
    root->transform().setPosition(Vec3(bike.x - 1.0f, bike.y, bike.z));
    GameObject* body = e.createObject("body", root);
    body->setLayer(8);
    // The centre lies 0.6 below the ray point and the box is 0.8 high, so its top is 0.2 below the
    // point. The ray therefore starts outside the box, which it must do to find it.
    body->transform().setPosition(Vec3(point->transform().position().x, point->transform().position().y - 0.6f, bike.z));
    body->addComponent<BoxCollider>()->setSize(Vec3(0.6f, 0.8f, 4.0f));
    // The hit entry sits on the root while the collider is on the child, so the strike has to be
    // passed from the struck body up to its rider.
    auto* target = root->addComponent<weaponTarget>();
    const int score0 = a.race.rider().score;

    w.AxeAttack_Left();
    a.race.seconds(1.0f);
    // The body stays under the ray for the entire second, so a swing that did not remember its hit
    // would add more entries. The check is fatal because the next line reads the first entry.
    ASSERT_EQ(target->hits.size(), 1u) << "one hit for the whole swing";
    EXPECT_EQ(target->hits[0], "bat");
    EXPECT_EQ(a.race.rider().score, score0 + weaponAI::kMeleeScore);

    w.AxeAttack_Left(); // the next swing may hit again
    a.race.seconds(1.0f);
    EXPECT_EQ(target->hits.size(), 2u);
}

// The real rival beside the bike: the bat's ray points down from below the top
// of the rival's body box, and a ray finds nothing it starts in.
struct SwingCase {
    const char* label;
    int bike;
    // Sideways distance from the bike to the rival. The sign also chooses the side: negative is
    // left.
    float dx;
    bool lands;
};

// GoogleTest prints parameters through this operator, so a failing row shows its label and not the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const SwingCase& c) { return os << c.label; }

// The rows mark the limits of the reach. On the heavy bike's right a rival at 0.6 is struck and
// one at 0.9 is not; on its left 0.75 is struck, but 0.5 is too close.
const SwingCase kSwings[] = {
    {"heavy, right, 0.3", 1, 0.3f, true},     {"heavy, right, 0.6", 1, 0.6f, true},
    {"heavy, right, 0.9", 1, 0.9f, false},    {"cruiser, right, 0.35", 2, 0.35f, true},
    {"cruiser, right, 0.6", 2, 0.6f, true},   {"heavy, left, 0.75", 1, -0.75f, true},
    {"cruiser, left, 0.8", 2, -0.8f, true},   {"heavy, left, 0.5: inside the left rule", 1, -0.5f, false},
};

class RivalSwings : public ::testing::TestWithParam<SwingCase> {};

// The sign of the offset picks both the rival and the swing, so -0.75 takes the first rival and
// swings left. The rival is held in place because one that kept riding would leave the distance
// under test.
TEST_P(RivalSwings, LandOnTheRealRivalAlongside) {
    const SwingCase& c = GetParam();
    Armed a({.level = 1, .bike = c.bike});
    const Vec3 at = a.race.bike().transform().position();
    GameObject* rival = a.race.engine().find(c.dx < 0.0f ? "opponentFatguy1" : "opponentFatguy2");
    ASSERT_NE(rival, nullptr);
    test::holdRival(*rival, Vec3(at.x + c.dx, at.y, at.z));
    auto* hits = rival->getComponent<newLevelCrashed>();
    ASSERT_NE(hits, nullptr);
    a.race.frames(2);
    if (c.dx < 0.0f) a.w().AxeAttack_Left();
    else a.w().AxeAttack_Right();
    a.race.seconds(1.2f);
    // Only whether the swing landed matters here, so any count above zero passes. The limit of one
    // hit per swing is covered by its own test.
    EXPECT_EQ(hits->count > 0, c.lands) << "hits " << hits->count;
}

INSTANTIATE_TEST_SUITE_P(Table, RivalSwings, ::testing::ValuesIn(kSwings));

// The streak keeps the thin shape it was built with: a swing once blew it up
// to a unit cube that covered the middle of the screen.
TEST(WeaponMelee, TheSwingTrailKeepsItsShapeAndFadesAlongItsLength) {
    Armed a({.level = 1});
    weaponAI& w = a.w();
    GameObject* trailObject = w.batLeftTrail.get();
    ASSERT_NE(trailObject, nullptr);
    ASSERT_GT(trailObject->childCount(), 0u);
    GameObject* ribbon = trailObject->child(0);
    // Read before the swing begins, so it is the size the later frames are measured against.
    const Vec3 built = ribbon->transform().localScale();
    ASSERT_LT(built.x, 0.5f) << "a ribbon, not a block";

    w.BatAttack(true, false);
    int shown = 0;
    for (int i = 0; i < 120; ++i) {
        a.race.frames(1);
        // Asks about the whole hierarchy, because the ribbon is also hidden when a parent is
        // switched off, and its size then does not matter.
        if (!ribbon->activeInHierarchy()) continue;
        ++shown;
        const Vec3 now = ribbon->transform().localScale();
        // Width and depth must be exactly the built values, while the length may only shrink,
        // which is how the streak fades.
        ASSERT_EQ(now.x, built.x) << "frame " << i;
        ASSERT_EQ(now.z, built.z) << "frame " << i;
        ASSERT_LE(now.y, built.y) << "frame " << i;
    }
    // Without a count of visible frames a trail that was not shown at all would pass the shape
    // checks unnoticed.
    EXPECT_GT(shown, 0) << "the swing shows its trail";
    EXPECT_FALSE(ribbon->activeInHierarchy()) << "and the trail is gone once the swing is over";
}

// ---------------------------------------------------------------------------
// Refill rule

TEST(WeaponFirearms, AnEmptyStockRefillsOnTheFirstPressAndFiresOnTheSecond) {
    struct Case {
        const char* label;
        int pistolSelect;
        const std::string& stock;
    };
    // The pistol and the shotgun draw on one common stock, and the missile has its own.
    const Case cases[] = {{"pistol", 0, key::ammos}, {"shotgun", 1, key::ammos}, {"missile", 2, key::missile}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Armed a({.level = 1, .profileInts = {{key::pistolSelect, c.pistolSelect}}});
        weaponAI& w = a.w();
        Preferences& p = a.race.prefs();
        // Emptied after the race is running, so the first press is the one that finds no stock. It
        // must bring exactly one refill, and the second press must work from that amount.
        p.setInt(c.stock, 0);
        w.WeaponFire();
        EXPECT_EQ(p.getInt(c.stock), weaponAI::kRefill);
        EXPECT_FALSE(w.isAttacking) << "the refilling press does not fire";
        w.WeaponFire();
        EXPECT_TRUE(w.isAttacking);
        // Shots never spend ammunition; a launch spends one missile.
        EXPECT_EQ(p.getInt(c.stock), c.pistolSelect == 2 ? weaponAI::kRefill - 1 : weaponAI::kRefill);
    }
}

TEST(WeaponFirearms, KeyboardFireWithNoAmmunitionOpensTheAmmunitionPanel) {
    Armed a({.level = 1});
    a.race.prefs().setInt(key::ammos, 0);
    // The key takes a different way from the direct fire call: with an empty stock it opens the
    // purchase panel and does not refill. The race is stopped by a time scale of zero while the
    // panel is open.
    a.race.tapKey(Key::Q);
    EXPECT_TRUE(a.race.shared().get<WeaponAIShared>().ammoBundleOpened);
    EXPECT_TRUE(a.race.active("purchasePanels/ammoPanel"));
    EXPECT_EQ(a.race.engine().time().timeScale, 0.0f);
    EXPECT_FALSE(a.w().isAttacking);
}

// ---------------------------------------------------------------------------
// Lanes and ranges

TEST(WeaponLanes, TheThreeLaneRulesAsStated) {
    // Boundaries as the race scene places them: lane1 > lane2 > lane3.
    const float l1 = 3.66f, l2 = 2.83f, l3 = 1.99f;
    struct Case {
        const char* label;
        float target, player;
        bool same, left, right;
    };
    // Three boundaries make four lanes, and sharing a lane satisfies all three rules at once. In
    // both rows one lane apart the target has the smaller x, yet the high pair satisfies the left
    // rule and the low pair the right one, so the side alone does not decide. For example, 3.0
    // lies between 2.83 and 3.66 while 4.0 lies above 3.66.
    const Case cases[] = {
        {"both in the right-hand lane", 4.0f, 3.8f, true, true, true},
        {"both between lane2 and lane1", 3.0f, 3.5f, true, true, true},
        {"both between lane3 and lane2", 2.2f, 2.7f, true, true, true},
        {"both in the left-hand lane", 1.5f, 1.3f, true, true, true},
        {"one lane apart, high", 3.0f, 4.0f, false, true, false},
        {"one lane apart, low", 1.5f, 2.2f, false, false, true},
        {"far apart", 1.3f, 4.2f, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The rules are static functions of the positions and boundaries, so this table needs no
        // race.
        EXPECT_EQ(weaponAI::sameLane(c.target, c.player, l1, l2, l3), c.same);
        EXPECT_EQ(weaponAI::leftRiderLane(c.target, c.player, l1, l2, l3), c.left);
        EXPECT_EQ(weaponAI::rightRiderLane(c.target, c.player, l1, l2, l3), c.right);
    }
}

// A target car as the car hunts place them: holder (startMove) > body > struck part, wreck second.
struct Car {
    GameObject* holder;
    GameObject* body;
    GameObject* part;
    GameObject* wreck;
    // Holds the car's damage: the number of shots taken and whether it is already a wreck.
    startMove* move;
};

// Builds a minimal car the given distance in front of the bike. The body is created before the
// wreck so that they become the first and second child, and the wreck starts hidden. The race must
// already have its bike in place, since the position is taken from it.
Car placeCar(Race& race, float ahead, float dx = 0.0f) {
    Engine& e = race.engine();
    const Vec3 b = race.bike().transform().position();
    Car c;
    c.holder = e.createObject("targetCar");
    c.holder->transform().setPosition(Vec3(b.x + dx, 0.0f, b.z + ahead));
    c.move = c.holder->addComponent<startMove>();
    c.body = e.createObject("car", c.holder);
    c.wreck = e.createObject("wreck", c.holder);
    c.wreck->setActive(false);
    c.part = e.createObject("carBody", c.body);
    // The tag and the layer go on the inner part, while the damage is kept on the holder, so a hit
    // has to find its way up from one to the other.
    c.part->setTag("newLevelHurdle");
    c.part->setLayer(14);
    return c;
}

// The pistol rows lie on either side of 40 and the shotgun rows on either side of 50. A car only
// 0.5 ahead is neither hit nor reported, so a miss does not by itself mean a warning.
TEST(WeaponRanges, ShotsHitInsideTheRangeAndWarnOutsideIt) {
    struct Case {
        const char* label;
        const char* weapon;
        float range, ahead;
        bool hit, warned;
    };
    const Case cases[] = {
        {"pistol at 30", "pistol", 40.0f, 30.0f, true, false},
        {"pistol at 45", "pistol", 40.0f, 45.0f, false, true},
        {"shotgun at 49", "shotgun", 50.0f, 49.0f, true, false},
        {"shotgun at 51", "shotgun", 50.0f, 51.0f, false, true},
        {"pistol at 0.5 (too close)", "pistol", 40.0f, 0.5f, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Armed a({.level = 13});
        weaponAI& w = a.w();
        Car car = placeCar(a.race, c.ahead);
        // Calling the damage step directly leaves out the animation and the ammunition, so only
        // the range decides the outcome.
        w.pistolDamage(c.weapon, c.range);
        EXPECT_EQ(car.move->hitCounter > 0, c.hit);
        EXPECT_EQ(w.outOfRange, c.warned);
        if (c.warned) {
            // The two waits look at 0.9 s and 1.1 s, on either side of the second that the warning
            // lasts.
            a.race.gameSeconds(0.9f);
            EXPECT_TRUE(w.outOfRange);
            a.race.gameSeconds(0.2f);
            EXPECT_FALSE(w.outOfRange) << "the warning lasts 1 s";
        }
    }
}

// Riders follow other limits than cars. One at 4 ahead is too near, 50 still counts as within
// range plus ten and 55 does not, and even the misses leave the warning off.
TEST(WeaponRanges, RidersAreHitFromFiveToRangePlusTenAheadWithoutWarning) {
    struct Case {
        const char* label;
        float ahead;
        bool hit;
    };
    const Case cases[] = {{"4 ahead", 4.0f, false}, {"30 ahead", 30.0f, true}, {"50 ahead", 50.0f, true},
                          {"55 ahead", 55.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Armed a({.level = 1});
        weaponAI& w = a.w();
        const Vec3 b = a.race.bike().transform().position();
        GameObject* rider = a.race.engine().createObject("opponentTallguys");
        rider->transform().setPosition(Vec3(b.x - 0.2f, b.y, b.z + c.ahead));
        auto* target = rider->addComponent<weaponTarget>();
        // The rider is handed to the weapon system as the one on the left, so the result does not
        // depend on how it would find riders by itself.
        w.leftBike = rider;
        w.pistolDamage("pistol", weaponAI::kPistolRange);
        EXPECT_EQ(target->hits.size(), c.hit ? 1u : 0u);
        EXPECT_FALSE(w.outOfRange);
    }
}

// ---------------------------------------------------------------------------
// Car hunts

TEST(WeaponCarHunt, TheCountStartsAtTenAndFifteen) {
    // Level 12 stands for a level without a hunt: its count is zero and the counter on screen must
    // stay hidden. The race is not started, so the count must be in place before the riding
    // begins.
    for (auto [level, cars] : {std::pair{13, 10}, std::pair{14, 15}, std::pair{12, 0}}) {
        SCOPED_TRACE(level);
        Race race({.level = level});
        race.frames(2);
        EXPECT_EQ(race.shared().get<WeaponAIShared>().noOfCarsHit, cars);
        EXPECT_EQ(race.active("weaponHud/carsLeft"), cars > 0);
    }
}

TEST(WeaponCarHunt, ThreePistolOrTwoShotgunShotsWreckACarOnce) {
    struct Case {
        const char* weapon;
        int shotsToWreck;
    };
    for (const Case& c : {Case{"pistol", 3}, Case{"shotgun", 2}}) {
        SCOPED_TRACE(c.weapon);
        Armed a({.level = 13});
        weaponAI& w = a.w();
        auto& hunt = a.race.shared().get<WeaponAIShared>();
        Car car = placeCar(a.race, 20.0f);
        // Fires all shots but the last: two for the pistol, one for the shotgun. The car must
        // still be whole afterwards, which shows that the next shot is the one that wrecks it.
        for (int i = 1; i < c.shotsToWreck; ++i) w.pistolDamage(c.weapon, 50.0f);
        EXPECT_EQ(hunt.noOfCarsHit, 10);
        EXPECT_FALSE(car.move->missileHit);
        w.pistolDamage(c.weapon, 50.0f);
        EXPECT_EQ(hunt.noOfCarsHit, 9);
        EXPECT_TRUE(car.move->missileHit);
        EXPECT_FALSE(car.body->activeSelf());
        EXPECT_TRUE(car.wreck->activeSelf());
        // One more shot at the wreck guards the count, which would otherwise fall again for a car
        // already taken off it.
        w.pistolDamage(c.weapon, 50.0f);
        EXPECT_EQ(hunt.noOfCarsHit, 9) << "a wreck does not count again";
    }
}

TEST(WeaponCarHunt, TheMissileWrecksOnceAndNeverBelowZero) {
    Armed a({.level = 14});
    auto& hunt = a.race.shared().get<WeaponAIShared>();
    auto* missile = a.race.engine().findObjectOfType<missileScript>(true);
    ASSERT_NE(missile, nullptr);
    Car first = placeCar(a.race, 20.0f);
    // The explosion is called directly with the struck part, so no flight or collision is
    // involved. The first call takes the count from 15 to 14 and the repeat must leave it there.
    missile->explodeCar(first.part);
    EXPECT_EQ(hunt.noOfCarsHit, 14);
    missile->explodeCar(first.part);
    EXPECT_EQ(hunt.noOfCarsHit, 14) << "the same car counts once";
    // With the count forced to zero a further car is still wrecked, but the number must not go to
    // minus one.
    hunt.noOfCarsHit = 0;
    Car second = placeCar(a.race, 30.0f);
    missile->explodeCar(second.part);
    EXPECT_EQ(hunt.noOfCarsHit, 0);
    EXPECT_TRUE(second.move->missileHit);
}

TEST(WeaponCarHunt, AMissileDoesNoDamageThroughTheShotRoutineInTheHunts) {
    Armed a({.level = 13, .profileInts = {{key::pistolSelect, 2}}});
    Car car = placeCar(a.race, 20.0f);
    // The missile's own part of an attack only sends it off. The damage comes when the flying
    // missile meets a car, and no frame has run yet, so the car must still be untouched.
    a.w().missileDamage();
    EXPECT_EQ(car.move->hitCounter, 0);
    EXPECT_TRUE(a.race.active("bikeParent/playerMissile")) << "the missile is away";
}

} // namespace
} // namespace dl

namespace dl {
namespace {

// The goal levels as the weapon system leaves them: a car hunt starts with
// its count, and level 8 without a jeep has nothing destroyed.
TEST(WeaponGoals, GoalLevelsDoNotClearByReachingTheFinishAlone) {
    for (int level : {8, 13, 14}) {
        SCOPED_TRACE(level);
        Race race({.level = level});
        race.startRacing();
        // Read from the scene, so the test follows the finish line if it is moved. The bike is
        // then set two units past it, and the race must end as lost because the goal is still
        // open.
        const float finish = race.find("finishLine")->transform().position().z;
        race.moveBikeTo(finish + 2.0f);
        race.frames(2);
        EXPECT_FALSE(race.rider().levelClear);
        EXPECT_TRUE(race.rider().timeover);
    }
}

} // namespace
} // namespace dl

namespace dl {
namespace {

// The warning keeps its own timer: an attack started meanwhile must not leave it on screen.
TEST(WeaponRanges, TheWarningEndsEvenWhenAnAttackStartsMeanwhile) {
    Armed a({.level = 13});
    weaponAI& w = a.w();
    placeCar(a.race, 45.0f);
    w.pistolDamage("pistol", weaponAI::kPistolRange);
    ASSERT_TRUE(w.outOfRange);
    w.AxeAttack_Left();
    // The car at 45 is beyond the pistol's range and raises the warning, and the swing starts
    // right after it. After 1.1 s the one-second warning must be over, whatever the swing did to
    // the timed steps of the weapon system.
    a.race.gameSeconds(1.1f);
    EXPECT_FALSE(w.outOfRange);
}

} // namespace
} // namespace dl

