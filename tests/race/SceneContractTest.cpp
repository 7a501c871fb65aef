// What the bike, the riders and the layout rely on in the race scene.
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/Collider.h"
#include "race/RaceFixture.h"
#include "race/hurdleManagement.h"
#include "race/rampManagment.h"

namespace dl {
namespace {

using test::Race;

TEST(SceneContract, MinesShowTheirExplodedAndIntactLooksAsChildrenZeroAndOne) {
    struct Case {
        int level;
        const char* tag;
    };
    // The two levels differ in the kind of mine they lay, which shows in the tag of the intact
    // child.
    for (const Case& c : {Case{11, "smallMine"}, Case{12, "Mine"}}) {
        SCOPED_TRACE(c.level);
        Race race({.level = c.level});
        race.frames(1);
        auto* layout = race.find("levelLayout")->getComponent<hurdleManagement>();
        // An empty list would let the loop below pass without checking a single mine.
        ASSERT_FALSE(layout->levelHurdles.empty());
        for (auto& h : layout->levelHurdles) {
            // The count is asserted before the children are taken by index; a swapped order would
            // show the exploded look from the start.
            ASSERT_EQ(h->childCount(), 2u) << h->path();
            EXPECT_FALSE(h->child(0)->activeSelf()) << "exploded look starts hidden";
            EXPECT_TRUE(h->child(1)->activeSelf());
            EXPECT_EQ(h->child(1)->tag(), c.tag);
            // The collider sits on the intact child, so hiding that child and showing the other
            // changes the look and what can be hit together.
            EXPECT_NE(h->child(1)->getComponent<Collider>(), nullptr);
        }
    }
}

TEST(SceneContract, EveryHurdleCarriesAnObstacleTag) {
    const std::set<std::string> obstacle = {"hurdle", "hurdles", "newLevelHurdle", "barrel"};
    for (int level = 1; level <= 16; ++level) {
        SCOPED_TRACE(level);
        Race race({.level = level});
        race.frames(1);
        // currentHurdle is the set chosen for the level being raced, so a race per level is needed
        // to see all sixteen sets.
        GameObject* set = race.find("levelLayout")->getComponent<hurdleManagement>()->currentHurdle.get();
        ASSERT_NE(set, nullptr);
        for (GameObject* h : set->children()) {
            // A mine is known by the tag of its second child, whatever its own tag is. The count
            // comes first, so child(1) is not asked for on an object with fewer children.
            bool mine = h->childCount() == 2 && (h->child(1)->tag() == "Mine" || h->child(1)->tag() == "smallMine");
            // Traffic, gangsters, light hurdles, the helicopter and road missiles
            // ride along in the sets; their own parts carry the tags the bike reacts to.
            bool world = false;
            for (const char* t : {"startMove", "gangster_hide", "hurdleflew", "heliControls", "MissileFire"})
                world = world || h->getComponentByName(t);
            // One of the three is enough: a mine, an object with a behaviour of its own, or a
            // plain obstacle with a listed tag.
            EXPECT_TRUE(mine || world || obstacle.count(h->tag())) << h->path() << " tagged " << h->tag();
            // A barrel needs its tag twice, on the object and on the part named "barrier hurdle";
            // renaming or retagging that child breaks the check.
            if (h->tag() == "barrel") {
                GameObject* solid = h->findChild("barrier hurdle");
                ASSERT_NE(solid, nullptr);
                EXPECT_EQ(solid->tag(), "barrel");
            }
        }
    }
}

TEST(SceneContract, RampsFinishAndCameraAreWhereTheBikeLooks) {
    Race race({.level = 9});
    race.frames(1);
    auto* ramps = race.find("rampLayout")->getComponent<rampManagment>();
    ASSERT_EQ(ramps->hurdles.size(), 16u);
    for (auto& r : ramps->hurdles) {
        // The name is looked for on the topmost parent, so ramps must stay under a root whose name
        // contains "Ramp".
        EXPECT_NE(r->root()->name().find("Ramp"), std::string::npos);
        EXPECT_EQ(r->layer(), 11) << "the bike's forward rays see layers 8 and 11";
        GameObject* start = r->findChild("rampStart");
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->tag(), "rampStart");
        auto* trigger = start->getComponent<Collider>();
        ASSERT_NE(trigger, nullptr);
        // As a trigger, the ramp's start reports the bike passing through without blocking it.
        EXPECT_TRUE(trigger->isTrigger);
    }
    // The finish, like the camera below, is found by its tag, so its name and place in the scene
    // are free to change.
    GameObject* finish = race.engine().findWithTag("Finish");
    ASSERT_NE(finish, nullptr);
    ASSERT_NE(finish->getComponent<Collider>(), nullptr);
    EXPECT_TRUE(finish->getComponent<Collider>()->isTrigger);
    EXPECT_NE(race.engine().findWithTag("MainCamera"), nullptr);
    EXPECT_NE(race.engine().find("graphics"), nullptr);
}

} // namespace
} // namespace dl
