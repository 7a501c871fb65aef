// The rivals' pursuit in the race scene: catching up, riding abreast, falling
// back while the player boosts, swerving round hurdles, and what traffic and
// hazards do to them level by level.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/SharedState.h"
#include "opponents/Rivals.h"
#include "profile/RaceSharedState.h"

namespace dl::test {
namespace {

float playerZ(Race& race) { return race.bike().transform().position().z; }

// Lets the rivals enter and the player clear the first ramp, then puts the
// left rival `behind` units behind the player, pursuing from a standstill.
Rival pursuing(Race& race, float behind) {
    race.startRacing();
    noKicks(race);
    // The cap of 20 s at 60 frames a second ends the wait even if the player never gets to z -640.
    for (int f = 0; f < 60 * 20 && playerZ(race) < -640.0f; ++f) race.frames(1);
    Rival r = leftRival(race);
    r.place(r.position().x, playerZ(race) - behind);
    // Zero torque and speed make the build-up countable: at 2 torque a frame, ten frames give
    // exactly 20. Clearing flag lets the tests wait for the pursuit to set it afresh.
    r.pursuit->wheel_r->motorTorque = 0.0f;
    r.root->getComponent<Rigidbody>()->setVelocity(Vec3(0.0f));
    r.pursuit->flag = false;
    return r;
}

TEST(RivalPursuit, CatchesUpFromBehindAndRidesAbreast) {
    Race race({.level = 1});
    Rival r = pursuing(race, 10.0f);
    ASSERT_TRUE(r.pursuit->FollowPlayer);
    race.frames(10);
    EXPECT_FLOAT_EQ(r.torque(), 20.0f) << "2 torque a frame while more than 3 behind";

    bool passed = false;
    // The cap of 900 frames keeps a rival that never matches the player's pace from hanging the
    // test. Being ahead is sampled each frame, because the rival may have dropped level again by
    // the time flag is set.
    for (int f = 0; f < 60 * 15 && !r.pursuit->flag; ++f) {
        race.frames(1);
        passed = passed || r.position().z > playerZ(race);
    }
    EXPECT_TRUE(passed) << "it rode past the player";
    ASSERT_TRUE(r.pursuit->flag) << "and came down to the player's pace";
    race.seconds(1.5f);
    float dz = 0.0f;
    for (int f = 0; f < 60; ++f) {
        race.frames(1);
        dz = std::max(dz, std::fabs(r.position().z - playerZ(race)));
    }
    EXPECT_LT(dz, 0.4f) << "held abreast of the player";
}

TEST(RivalPursuit, FallsBackToItsEntryLaneWhileThePlayerBoosts) {
    Race race({.level = 1});
    Rival r = pursuing(race, 10.0f);
    for (int f = 0; f < 60 * 15 && !r.pursuit->flag; ++f) race.frames(1);
    race.seconds(1.5f);
    // A known torque above 15 makes one frame's loss visible, 40 to 38. At that rate the rest
    // takes about 12 more frames, so the two seconds below leave ample time.
    r.pursuit->wheel_r->motorTorque = 40.0f;
    race.shared().get<HeavyBikeTurnsShared>().boostbool = true;
    race.frames(1);
    EXPECT_FLOAT_EQ(r.torque(), 38.0f);
    EXPECT_FLOAT_EQ(r.pursuit->xPosition, r.pursuit->intendedxPosition);
    race.seconds(2.0f);
    EXPECT_LE(r.torque(), 15.0f) << "sheds torque down to 15";
    EXPECT_GT(playerZ(race) - r.position().z, 3.0f) << "the player pulls away";
}

// The rider starts at obstacleX + dx: with 3.5 and 0.2 it stands at 3.7 and should aim for 4.0.
// lane isn't read when swerves is false or dropsBack is true.
struct SwerveCase {
    const char* label;
    int level;
    float ahead;        // obstacle distance ahead of the rider
    float obstacleX;
    float dx;           // rider x - obstacle x
    bool swerves;
    float lane;         // expected xPosition (when it swerves and has room)
    bool dropsBack;     // no room: 5 back
};

class Swerve : public ::testing::TestWithParam<SwerveCase> {};

TEST_P(Swerve, TakesTheSideThereIsRoomFor) {
    const SwerveCase& c = GetParam();
    Race race({.level = c.level});
    race.startRacing();
    noKicks(race);
    race.seconds(3.0f);
    Rival r = leftRival(race);
    // With sides disabled and the flags cleared by hand, each row starts from the same state. The
    // kinematic body keeps physics from shifting the rider, so a jump in z comes from the
    // controller.
    r.sides->setEnabled(false);
    r.root->getComponent<Rigidbody>()->setKinematic(true);
    r.pursuit->playerAhead = r.pursuit->playerLeftSide = r.pursuit->playerRightSide = false;
    r.pursuit->avoidCar = false;
    // Just ahead of the player (who keeps to x 2.2), where the side steps and
    // not the parking lane rule; already on its lane, so only the swerve moves it.
    race.moveBikeTo(playerZ(race));
    const float z = playerZ(race) + 0.5f;
    const float x = c.obstacleX + c.dx;
    r.place(x, z);
    r.pursuit->xPosition = x;
    GameObject* hurdle = race.engine().createObject("testHurdle");
    hurdle->setTag(c.level == 12 ? "Mine" : "newLevelHurdle");
    hurdle->transform().setPosition(Vec3(c.obstacleX, 0.0f, z + c.ahead));
    race.frames(1);

    // A row that drops back passes here whatever avoidCar is. Its proof is the z check below,
    // where 5 back is far outside the 0.5 tolerance.
    EXPECT_EQ(r.pursuit->avoidCar || c.dropsBack, c.swerves);
    if (c.swerves && !c.dropsBack) EXPECT_FLOAT_EQ(r.pursuit->xPosition, c.lane);
    EXPECT_NEAR(r.position().z, c.dropsBack ? z - 5.0f : z, 0.5f);
}

// The rows bracket the limits without fixing them: 20 ahead counts and 26 doesn't, 0.2 off the
// line counts and 0.6 doesn't. A wide pass goes 0.5 to the side of the hurdle (3.5 to 4.0 or 3.0),
// a narrow one 0.4 (4.05 to 4.45, 1.45 to 1.05).
INSTANTIATE_TEST_SUITE_P(
    Hurdles, Swerve,
    ::testing::Values(
        SwerveCase{"onItsLinePassesRight", 1, 20.0f, 3.5f, 0.2f, true, 4.0f, false},
        SwerveCase{"justLeftOfItsLinePassesLeft", 1, 20.0f, 3.5f, -0.2f, true, 3.0f, false},
        SwerveCase{"thePlayerOnItsRightSendsItLeftNarrowly", 1, 20.0f, 1.45f, 0.2f, true, 1.05f, false},
        SwerveCase{"beyondTheWindowIsIgnored", 1, 26.0f, 3.5f, 0.2f, false, 0.0f, false},
        SwerveCase{"offItsLineIsIgnored", 1, 20.0f, 3.5f, 0.6f, false, 0.0f, false},
        SwerveCase{"nearTheEdgeTakesTheNarrowPass", 1, 20.0f, 4.05f, 0.2f, true, 4.45f, false},
        SwerveCase{"noRoomAtTheEdgeDropsBack", 1, 20.0f, 4.6f, 0.2f, true, 0.0f, true},
        SwerveCase{"minesInLevel12", 12, 20.0f, 3.5f, 0.2f, true, 4.0f, false},
        SwerveCase{"neverInLevel6", 6, 20.0f, 3.5f, 0.2f, false, 0.0f, false}),
    [](const auto& info) { return std::string(info.param.label); });

// near puts the rider 1 ahead of the player, otherwise 20 behind. One nudge is 3 units, so a
// forward of 6 means two of them.
struct ContactCase {
    const char* label;
    int level;
    const char* tag;
    bool near;
    bool trigger;
    bool knockedDown;   // itselfCrashed and stopped
    float forward;      // z moved by nudges
};

class Contact : public ::testing::TestWithParam<ContactCase> {};

TEST_P(Contact, FollowsTheRulesOfTheLevel) {
    const ContactCase& c = GetParam();
    Race race({.level = c.level});
    race.startRacing();
    noKicks(race);
    race.seconds(3.0f);
    Rival r = leftRival(race);
    // The handler is called directly further down, so the controller's own updates and physics
    // must not move the rider as well.
    r.hold();
    r.pursuit->FollowPlayer = true;
    r.pursuit->itselfCrashed = false;
    const float z = playerZ(race) + (c.near ? 1.0f : -20.0f);
    r.place(r.position().x, z);

    // The blast and the struck object share a parent, and the collision names just the struck one,
    // so the controller has to reach the blast through the hierarchy.
    GameObject* holder = race.engine().createObject("testMine");
    GameObject* blast = race.engine().createObject("blast", holder);
    blast->setActive(false);
    GameObject* other = race.engine().createObject("intact", holder);
    other->setTag(c.tag);
    Collision hit;
    hit.gameObject = other;
    if (c.trigger) r.pursuit->onTriggerEnter(hit);
    else r.pursuit->onCollisionEnter(hit);

    EXPECT_EQ(r.pursuit->itselfCrashed, c.knockedDown);
    EXPECT_NEAR(r.position().z - z, c.forward, 1e-3f);
    // Converting to std::string compares the text; == on two const char* would compare addresses.
    if (std::string(c.tag) == "Mine" && c.knockedDown) {
        EXPECT_TRUE(blast->activeSelf()) << "the mine goes off";
        EXPECT_FALSE(other->activeSelf());
    }
    if (c.knockedDown) {
        // This leaves a margin of 0.1 s over the delay. The controller is still disabled by
        // hold(), so getting up can't depend on its frame updates.
        race.gameSeconds(0.6f);
        EXPECT_FALSE(r.pursuit->itselfCrashed) << "back up 0.5 s later";
    }
}

// The same tag appears in different levels to show that the level decides: a near rocket knocks
// down in 9 and does nothing in 1, and a near Mine likewise in 12 and 1.
INSTANTIATE_TEST_SUITE_P(
    Levels, Contact,
    ::testing::Values(ContactCase{"carKnocksDownAndNudgesWhenFar", 1, "car", false, false, true, 3.0f},
                      ContactCase{"hurdleNearKnocksDown", 1, "newLevelHurdle", true, false, true, 0.0f},
                      ContactCase{"hurdleFarNudges", 1, "newLevelHurdle", false, false, false, 3.0f},
                      ContactCase{"barrelFarNudgesTwiceInLevel8", 8, "barrel", false, false, false, 6.0f},
                      ContactCase{"rocketNearKnocksDownInLevel9", 9, "rocket", true, false, true, 0.0f},
                      ContactCase{"rocketIsHarmlessInLevel1", 1, "rocket", true, false, false, 0.0f},
                      ContactCase{"hurdleFarNudgesOnceInLevel5", 5, "newLevelHurdle", false, false, false, 3.0f},
                      ContactCase{"mineNearGoesOffInLevel12", 12, "Mine", true, false, true, 0.0f},
                      ContactCase{"smallMineFarNudgesInLevel11", 11, "smallMine", false, false, false, 3.0f},
                      ContactCase{"mineIsHarmlessInLevel1", 1, "Mine", true, false, false, 0.0f},
                      ContactCase{"barrelTriggerNearKnocksDownInLevel6", 6, "barrel", true, true, true, 0.0f},
                      ContactCase{"barrelTriggerIsHarmlessInLevel1", 1, "barrel", true, true, false, 0.0f}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(RivalContact, OnlyTrafficCountsOutsideTheIdleState) {
    Race race({.level = 1});
    race.startRacing();
    Rival r = leftRival(race);
    r.hold();
    r.pursuit->FollowPlayer = true;
    race.shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::Pause;
    const float z = r.position().z;
    GameObject* hurdle = race.engine().createObject("testHurdle");
    hurdle->setTag("newLevelHurdle");
    Collision hit;
    hit.gameObject = hurdle;
    r.pursuit->onCollisionEnter(hit);
    EXPECT_FALSE(r.pursuit->itselfCrashed);
    EXPECT_FLOAT_EQ(r.position().z, z);
    // The hurdle had to go first, because itselfCrashed would already be true after the car and
    // hide its effect. Retagging the same object leaves the tag as the sole difference between the
    // two hits.
    hurdle->setTag("car");
    r.pursuit->onCollisionEnter(hit);
    EXPECT_TRUE(r.pursuit->itselfCrashed);
}

} // namespace
} // namespace dl::test
