/*
 * Checks the level table against hand-written rows, then loads the race scene at chosen levels and
 * measures where hurdles, pickup anchors, ramps and the level ring end up. The layout tests go
 * through layOut, which builds a race from a level and a seed, runs one frame and copies the
 * resulting positions out. Comparing the copies from two seeds tells random placement from fixed
 * placement. The table row of the same level supplies the expected track, set, spacing and slot
 * count, so a wrong row shows up in the first test before it misleads the others.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Preferences.h"
#include "race/LevelCatalogue.h"
#include "race/RaceFixture.h"
#include "race/hurdleManagement.h"
#include "race/rampManagment.h"

namespace dl {
namespace {

using test::Race;
using test::RaceOptions;

// Indexed by a level row's trackVariant, so the order matters: level 1 has variant 0 and must keep
// canyonTrack.
const char* kTracks[] = {"tracks/canyonTrack", "tracks/duneTrack", "tracks/mesaTrack"};

TEST(LevelCatalogue, EveryLevelRow) {
    struct Row {
        int level, track, set;
        float spacing;
        int slots;
        float finishZ;
        bool shield;
    };
    // 0 spacing: the set keeps its scene positions.
    const Row rows[] = {
        {1, 0, 0, 62.5f, 10, -300, false}, {2, 2, 1, 62.5f, 10, -250, false}, {3, 1, 2, 62.5f, 18, -200, false},
        {4, 2, 2, 62.5f, 18, -150, false}, {5, 2, 3, 100, 8, -100, false},     {6, 2, 4, 100, 8, -50, false},
        {7, 0, 5, 0, 0, -410, true},       {8, 2, 5, 0, 0, 200, true},         {9, 1, 6, 0, 0, 250, false},
        {10, 1, 7, 0, 0, 300, false},      {11, 0, 8, 80, 20, 350, true},      {12, 1, 9, 55, 30, 450, true},
        {13, 0, 10, 47, 35, 550, false},   {14, 0, 10, 47, 35, 650, false},    {15, 1, 11, 0, 0, 750, true},
        {16, 1, 11, 0, 0, 750, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        auto l = LevelCatalogue::level(r.level);
        EXPECT_EQ(l.trackVariant, r.track);
        EXPECT_EQ(l.hurdleSet, r.set);
        // Ties the two ways of marking a hand-placed set together: true for level 7 with spacing
        // 0, false for level 1 with 62.5.
        EXPECT_EQ(l.scenePositions, r.spacing == 0.0f);
        EXPECT_FLOAT_EQ(l.distance, r.spacing);
        EXPECT_EQ(l.totalPosition, r.slots);
        EXPECT_FLOAT_EQ(l.finishZ, r.finishZ);
        EXPECT_EQ(l.shieldAtStart, r.shield);
    }
    EXPECT_EQ(LevelCatalogue::goal(8), LevelCatalogue::Goal::DestroyJeep);
    EXPECT_EQ(LevelCatalogue::goal(13), LevelCatalogue::Goal::HitCars);
    EXPECT_EQ(LevelCatalogue::carsToHit(14), 15);
    // The unused entries of the finish table, and nothing past it.
    EXPECT_FLOAT_EQ(LevelCatalogue::finishZ(0), 0.0f);
    EXPECT_FLOAT_EQ(LevelCatalogue::finishZ(17), 750.0f);
    EXPECT_FLOAT_EQ(LevelCatalogue::finishZ(18), 800.0f);
    EXPECT_FLOAT_EQ(LevelCatalogue::finishZ(19), 800.0f);
    EXPECT_FLOAT_EQ(LevelCatalogue::finishZ(20), 0.0f);
    EXPECT_FLOAT_EQ(LevelCatalogue::finishZ(-1), 0.0f);
    // Levels count from 1, so 0 is as invalid as 17. The answer -1 equals no track or set index,
    // which lets a caller compare it with an index without a separate range check.
    for (int bad : {0, 17, -3}) {
        EXPECT_EQ(LevelCatalogue::hurdleSet(bad), -1);
        EXPECT_EQ(LevelCatalogue::trackVariant(bad), -1);
    }
}

TEST(LevelLayout, SceneKeepsOnlyTheLevelsTrackAndHurdleSet) {
    for (int level = 1; level <= 16; ++level) {
        SCOPED_TRACE(level);
        Race race({.level = level});
        race.frames(2);
        auto row = LevelCatalogue::level(level);
        // Compares two booleans, so the one line demands that the level's own track exists and
        // that the other two are gone, not merely inactive.
        for (int t = 0; t < 3; ++t) EXPECT_EQ(race.find(kTracks[t]) != nullptr, t == row.trackVariant) << t;
        for (int s = 0; s < 12; ++s) {
            std::string path = "hurdles/hurdleSet" + std::to_string(s);
            EXPECT_EQ(race.find(path) != nullptr, s == row.hurdleSet) << s;
        }
        EXPECT_TRUE(race.active("hurdles/hurdleSet" + std::to_string(row.hurdleSet)));
        EXPECT_TRUE(race.active(kTracks[row.trackVariant]));
    }
}

// Both lookups give -1 for level 17, so no track and no hurdle set counts as the level's own.
TEST(LevelLayout, AnOutOfRangeLevelKeepsNothing) {
    Race race({.level = 17});
    race.frames(2);
    for (const char* t : kTracks) EXPECT_EQ(race.find(t), nullptr);
    for (int s = 0; s < 12; ++s) EXPECT_EQ(race.find("hurdles/hurdleSet" + std::to_string(s)), nullptr);
}

// Holds plain copies, because the race and its objects are destroyed when layOut returns. The grid
// stays empty for hand-placed levels.
struct Placement {
    std::vector<float> grid;
    std::vector<float> hurdleZ;
    std::vector<Vec3> anchors;
};

// The seed is the only input that differs between two calls for the same level, so a difference in
// the results comes from the random layout.
Placement layOut(int level, std::uint64_t seed) {
    Race race({.level = level, .seed = seed});
    race.frames(1);
    Placement p;
    auto* layout = race.find("levelLayout")->getComponent<hurdleManagement>();
    p.grid = layout->slotGrid();
    for (auto& h : layout->levelHurdles) p.hurdleZ.push_back(h->transform().position().z);
    for (int i = 0; i < 5; ++i) p.anchors.push_back(race.find("pickupAnchors/anchor" + std::to_string(i))->transform().position());
    return p;
}

TEST(LevelLayout, HurdlesLandOnFreeGridSlotsInARandomOrder) {
    // These are the levels whose table row has a spacing; the others keep their scene positions
    // and are tested further down.
    for (int level : {1, 2, 3, 4, 5, 6, 11, 12, 13, 14}) {
        SCOPED_TRACE(level);
        auto row = LevelCatalogue::level(level);
        Placement a = layOut(level, 11);
        Placement b = layOut(level, 12);
        // The grid has four slots more than totalPosition. Level 1 has 10 + 4 = 14 slots, the
        // first at -760 + 62.5 = -697.5 and the last at -760 + 14 * 62.5 = 115.
        ASSERT_EQ(a.grid.size(), std::size_t(row.totalPosition + 4));
        for (std::size_t i = 0; i < a.grid.size(); ++i)
            EXPECT_NEAR(a.grid[i], -760.0f + row.distance * float(i + 1), 1e-3f) << i;
        ASSERT_FALSE(a.hurdleZ.empty());
        EXPECT_LE(a.hurdleZ.size(), std::size_t(row.totalPosition));
        for (const Placement* p : {&a, &b}) {
            std::set<int> used;
            for (float z : p->hurdleZ) {
                // Turns a position back into a slot index. The tolerance absorbs float rounding
                // and is far below the smallest spacing of 47, so a hurdle can match one slot at
                // most.
                auto it = std::find_if(p->grid.begin(), p->grid.end(), [&](float g) { return std::fabs(g - z) < 1e-3f; });
                ASSERT_NE(it, p->grid.end()) << "hurdle off the grid at " << z;
                int slot = int(it - p->grid.begin());
                EXPECT_TRUE(used.insert(slot).second) << "two hurdles on slot " << slot;
                // The slots reserved for pickups must stay free of hurdles, or a pickup would
                // stand inside one.
                for (int anchorSlot : LevelCatalogue::kAnchorSlots) EXPECT_NE(slot, anchorSlot);
            }
        }
        // The vectors are compared in levelHurdles order, so the same slots given to different
        // hurdles also count as a different layout.
        EXPECT_NE(a.hurdleZ, b.hurdleZ) << "two seeds laid the hurdles out alike";
    }
}

TEST(LevelLayout, PickupAnchorsTakeTheirSlots) {
    // Level 6 lays out two anchors differently from level 1, so one level of each kind is enough
    // here.
    for (int level : {1, 6}) {
        SCOPED_TRACE(level);
        Placement p = layOut(level, 3);
        // Scene values of the anchors before layout.
        const Vec3 start[5] = {{1.9f, 0.4f, -700}, {3.6f, 0.4f, -600}, {2.6f, 0.4f, -500}, {3.3f, 0.4f, -400},
                               {2.2f, 0.4f, -300}};
        auto near = [](const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-3f; };
        // Level 6 swaps the slots of anchors 0 and 2. With spacing 100, anchor 2 goes to slot 2 at
        // -760 + 300 = -460 and anchor 0 to slot 8 at -760 + 900 = 140. On level 1 anchor 0 takes
        // slot 2 at -572.5 and anchor 2 takes slot 8 at -197.5.
        if (level == 6) {
            EXPECT_TRUE(near(p.anchors[2], Vec3(start[0].x, start[0].y, p.grid[2])));
            EXPECT_TRUE(near(p.anchors[0], Vec3(start[0].x, start[0].y, p.grid[8])));
        } else {
            EXPECT_TRUE(near(p.anchors[0], Vec3(start[0].x, start[0].y, p.grid[2])));
            EXPECT_TRUE(near(p.anchors[2], Vec3(start[0].x, start[2].y, p.grid[8])));
        }
        EXPECT_TRUE(near(p.anchors[1], Vec3(start[1].x, start[1].y, p.grid[5])));
        // Anchor 3 moves to the x of anchor 1, so it ends at 3.6 and not at its scene value of
        // 3.3. Anchor 4 is not moved at all.
        EXPECT_TRUE(near(p.anchors[3], Vec3(start[1].x, start[3].y, p.grid[11])));
        EXPECT_TRUE(near(p.anchors[4], start[4]));
    }
}

TEST(LevelLayout, HandPlacedLevelsKeepTheirHurdlesAndFixPickups) {
    for (int level : {7, 8, 9, 10, 15, 16}) {
        SCOPED_TRACE(level);
        Placement a = layOut(level, 1);
        Placement b = layOut(level, 2);
        // Different seeds must give equal positions, which shows that no random step touches a
        // hand-placed set.
        EXPECT_EQ(a.hurdleZ, b.hurdleZ);
        EXPECT_TRUE(a.grid.empty());
        // The anchors go to fixed z values that are the same on all six levels. Sideways they form
        // two lanes: anchor 2 shares the x of anchor 0, while 3 and 4 share that of anchor 1.
        EXPECT_FLOAT_EQ(a.anchors[2].z, -600.0f);
        EXPECT_FLOAT_EQ(a.anchors[2].x, a.anchors[0].x);
        EXPECT_FLOAT_EQ(a.anchors[1].z, -300.0f);
        EXPECT_FLOAT_EQ(a.anchors[0].z, 0.0f);
        EXPECT_FLOAT_EQ(a.anchors[3].z, 300.0f);
        EXPECT_FLOAT_EQ(a.anchors[3].x, a.anchors[1].x);
        EXPECT_FLOAT_EQ(a.anchors[4].z, -450.0f);
        EXPECT_FLOAT_EQ(a.anchors[4].x, a.anchors[1].x);
        EXPECT_FLOAT_EQ(a.anchors[4].y, a.anchors[3].y);
    }
}

TEST(LevelLayout, RampsTakeTwoFixedSlotsAndRandomOthers) {
    std::vector<float> zs[2];
    for (int run = 0; run < 2; ++run) {
        Race race({.level = 3, .seed = std::uint64_t(40 + run)});
        race.frames(1);
        EXPECT_TRUE(race.active("Ramps"));
        auto* ramps = race.find("rampLayout")->getComponent<rampManagment>();
        // Slots: start + 300 .. + 4800 in steps of 300, then + 5050 .. + 7050 in steps of 250.
        // zPosition ends on the last slot; the scene set it 7050 before that.
        const float start = ramps->zPosition - 7050.0f;
        std::vector<float> grid;
        float z = start;
        // Pushes the running sum: 16 steps of 300 reach 4800, then 9 steps of 250 reach 7050. Slot
        // 12 is therefore start + 3900 and slot 16 is start + 5050.
        for (int k = 0; k < 25; ++k) grid.push_back(z += k < 16 ? 300.0f : 250.0f);
        EXPECT_FLOAT_EQ(grid[15], start + 4800.0f);
        // The two fixed ramps stand on every level's road.
        EXPECT_GT(grid[12], -900.0f);
        EXPECT_LT(grid[16], 750.0f);
        std::set<int> used;
        for (std::size_t i = 0; i < ramps->hurdles.size(); ++i) {
            Vec3 p = ramps->hurdles[i]->transform().position();
            EXPECT_FLOAT_EQ(p.y, 0.0f);
            auto it = std::find_if(grid.begin(), grid.end(), [&](float g) { return std::fabs(g - p.z) < 1e-3f; });
            ASSERT_NE(it, grid.end());
            int slot = int(it - grid.begin());
            EXPECT_TRUE(used.insert(slot).second);
            // The first two ramps in the list own slots 12 and 16. The rest may take neither, even
            // though their choice is random.
            if (i == 0) EXPECT_EQ(slot, 12);
            else if (i == 1) EXPECT_EQ(slot, 16);
            else EXPECT_TRUE(slot != 12 && slot != 16);
            zs[run].push_back(p.z);
        }
        // Zpos holds the slots still free. The 25 slots less the two fixed ones leave 23, and each
        // random ramp removes one, so five ramps would leave 20.
        EXPECT_EQ(ramps->Zpos.size(), 23u - (ramps->hurdles.size() - 2));
    }
    EXPECT_NE(zs[0], zs[1]);
}

} // namespace
} // namespace dl

namespace dl {
namespace {

TEST(LevelLayout, TheLevelRingHangsUnderItsLevelsAnchor) {
    for (int level : {1, 9, 16}) {
        SCOPED_TRACE(level);
        test::Race race({.level = level});
        race.frames(1);
        GameObject* ring = race.engine().findPath("levelRings/ringAnchor" + std::to_string(level) + "/levelRing");
        ASSERT_NE(ring, nullptr);
        // The position is local to the anchor, so the same numbers hold wherever a level's anchor
        // stands on the road.
        Vec3 p = ring->transform().localPosition();
        EXPECT_NEAR(p.x, 4.035f, 1e-5f);
        EXPECT_NEAR(p.z, 3.63f, 1e-5f);
    }
}

} // namespace
} // namespace dl
