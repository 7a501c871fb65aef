// Every kind of obstacle contact on the player's bike, with and without the shield.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/runtime/Engine.h"
#include "player/BikeRig.h"
#include "player/cameraShake.h"

namespace dl::test {
namespace {

// Decides whether the test calls onTriggerEnter or onCollisionEnter. The difference matters under
// the shield: a trigger car still kills, while a solid car only costs one shield hit.
enum class Contact { Trigger, Solid };
// Nothing leaves attackCount at 0, Wobble raises it to 1 and makes the rider unstable, and Death
// puts it at 3 and sets both isdead flags.
enum class Outcome { Nothing, Wobble, Death };

struct ContactCase {
    const char* label;
    Contact kind;
    const char* tag;
    const char* name;
    // Together with the outcome this decides pushedBack: in the table the holder moves in the rows
    // on layer 14 that end in Wobble or Death, and stays put in the rest.
    int layer;
    int level;       // 7 starts with the shield up, 11 has mine effects, 1 neither
    Outcome outcome;
    bool shieldAfter;   // shieldOn afterwards
    // Hits left in the shield: 3 when untouched, 2 after an ordinary solid hit, 0 after a mine or
    // rocket and 0 on level 1.
    int shieldCounterAfter;
    // Not the same as shieldOn. A mine that takes the shield leaves shieldOn false and this true,
    // and the next unshielded hit clears it.
    bool isShieldedAfter;
    bool pushedBack;    // the obstacle's parent moved towards -z
    // For barrels the name decides and not the tag: "barrier hurdle" loses its collider while
    // "barrel" keeps it. Solid mines of both sizes lose theirs with or without the shield.
    bool colliderOff;
};

// GoogleTest prints the parameter with this operator, so a failure names its row by label.
std::ostream& operator<<(std::ostream& os, const ContactCase& c) { return os << c.label; }

// Shield levels start with three absorbable hits; mines and rockets take the whole shield.
const ContactCase kCases[] = {
    {"trigger car, shield up", Contact::Trigger, "car", "car", 14, 7, Outcome::Death, true, 3, true, true, false},
    {"trigger car, no shield", Contact::Trigger, "car", "car", 14, 1, Outcome::Death, false, 0, false, true, false},
    {"trigger chowkCar on layer 0", Contact::Trigger, "chowkCar2", "car", 0, 1, Outcome::Death, false, 0, false, false, false},
    {"trigger hurdle", Contact::Trigger, "hurdle", "cone", 0, 1, Outcome::Death, false, 0, false, false, false},
    {"trigger hurdles", Contact::Trigger, "hurdles", "cone", 0, 1, Outcome::Death, false, 0, false, false, false},
    {"trigger newLevelHurdle", Contact::Trigger, "newLevelHurdle", "wall", 0, 1, Outcome::Death, false, 0, false, false, false},
    {"trigger Gangster", Contact::Trigger, "Gangster", "g", 0, 1, Outcome::Death, false, 0, false, false, false},
    {"trigger gangsterAttack", Contact::Trigger, "gangsterAttack1", "g", 0, 1, Outcome::Death, false, 0, false, false, false},
    {"trigger barrel", Contact::Trigger, "barrel", "barrel", 0, 1, Outcome::Wobble, false, 0, false, false, false},
    {"trigger barrel, shield up", Contact::Trigger, "barrel", "barrel", 0, 7, Outcome::Wobble, true, 3, true, false, false},
    {"trigger untagged", Contact::Trigger, "Untagged", "x", 0, 1, Outcome::Nothing, false, 0, false, false, false},
    {"solid car, no shield", Contact::Solid, "car", "car", 14, 1, Outcome::Death, false, 0, false, true, false},
    {"solid car, shield up", Contact::Solid, "car", "car", 14, 7, Outcome::Nothing, true, 2, true, false, false},
    {"solid newLevelHurdle, shield up", Contact::Solid, "newLevelHurdle", "w", 0, 7, Outcome::Nothing, true, 2, true, false, false},
    {"solid Gangster, no shield", Contact::Solid, "Gangster", "g", 14, 1, Outcome::Death, false, 0, false, true, false},
    {"solid gangsterAttack, shield up", Contact::Solid, "gangsterAttack", "g", 0, 7, Outcome::Nothing, true, 2, true, false, false},
    {"solid barrel, no shield", Contact::Solid, "barrel", "barrel", 0, 1, Outcome::Wobble, false, 0, false, false, false},
    {"solid barrier hurdle", Contact::Solid, "barrel", "barrier hurdle", 0, 1, Outcome::Wobble, false, 0, false, false, true},
    {"solid barrel, shield up", Contact::Solid, "barrel", "barrier hurdle", 0, 7, Outcome::Nothing, true, 2, true, false, true},
    {"solid smallMine, no shield", Contact::Solid, "smallMine", "m", 14, 1, Outcome::Wobble, false, 0, false, true, true},
    {"solid smallMine, shield up", Contact::Solid, "smallMine", "m", 14, 7, Outcome::Nothing, true, 2, true, false, true},
    {"solid Mine, no shield", Contact::Solid, "Mine", "m", 14, 1, Outcome::Death, false, 0, false, true, true},
    {"solid Mine, shield up", Contact::Solid, "Mine", "m", 14, 7, Outcome::Nothing, false, 0, true, false, true},
    {"solid rocket, no shield", Contact::Solid, "rocket", "r", 14, 7 /* shield dropped below */, Outcome::Death, false, 0, false, true, false},
    {"solid rocket, shield up", Contact::Solid, "rocket", "r", 0, 7, Outcome::Nothing, false, 0, true, false, false},
    {"solid untagged", Contact::Solid, "Untagged", "x", 14, 1, Outcome::Nothing, false, 0, false, false, false},
};

class BikeContacts : public ::testing::TestWithParam<ContactCase> {};

TEST_P(BikeContacts, ReachTheRiderAndTheShieldAsTheRulesSay) {
    const ContactCase& c = GetParam();
    BikeRig rig({.bikeCount = 1, .level = c.level});
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    // The row is picked by its label, so rewording that label would skip this step. The row starts
    // on level 7 with three hits in the shield, and the calls below use them up.
    if (std::string(c.label).find("rocket, no shield") != std::string::npos) {
        rig.motion().isShieldedFtn(); // three shield hits take the shield down
        rig.motion().isShieldedFtn();
        rig.motion().isShieldedFtn();
        ASSERT_FALSE(rig.bikeState().shieldOn);
    }

    // At 30 units ahead the obstacle is out of the bike's reach during the single frame below, so
    // the only contact is the one the test delivers by hand.
    const Vec3 at = rig.bike()->transform().position() + Vec3(0.0f, 0.5f, 30.0f);
    GameObject* holder = rig.engine().createObject("holder");
    holder->transform().setPosition(at);
    // The obstacle hangs under a holder because the push moves the parent, whose position is
    // checked at the end.
    GameObject* o = rig.obstacle(c.tag, c.name, c.layer, at, c.kind == Contact::Trigger, holder);
    rig.frames(1);

    // Read after the frame has run, so that a later difference can come only from the contact
    // callback.
    const float heldZ = holder->transform().position().z;
    const Collision hit = BikeRig::contact(o);
    if (c.kind == Contact::Trigger)
        rig.motion().onTriggerEnter(hit);
    else
        rig.motion().onCollisionEnter(hit);

    RiderController& r = rig.rider();
    switch (c.outcome) {
    case Outcome::Nothing:
        EXPECT_EQ(r.attackCount, 0);
        EXPECT_FALSE(r.unstability);
        EXPECT_FALSE(rig.flags().isdead);
        break;
    case Outcome::Wobble:
        EXPECT_EQ(r.attackCount, 1);
        // The bike's own counter has to agree with the rider's attackCount.
        EXPECT_EQ(rig.motion().counter, 1);
        EXPECT_TRUE(r.unstability);
        EXPECT_FALSE(rig.flags().isdead);
        EXPECT_FLOAT_EQ(rig.bikeState().hurdlePosition, at.z);
        break;
    case Outcome::Death:
        EXPECT_EQ(r.attackCount, 3);
        EXPECT_EQ(rig.motion().counter, 3);
        EXPECT_TRUE(rig.flags().isdead);
        EXPECT_TRUE(rig.bikeState().isdead);
        // The position at.z was fixed before the callback, so the recorded z must be the
        // obstacle's original one, even in rows that push the holder back.
        EXPECT_FLOAT_EQ(rig.bikeState().hurdlePosition, at.z);
        break;
    }
    EXPECT_EQ(rig.bikeState().shieldOn, c.shieldAfter);
    EXPECT_EQ(rig.motion().shieldCounter, c.shieldCounterAfter);
    EXPECT_EQ(rig.bikeState().isShielded, c.isShieldedAfter);
    if (c.pushedBack) {
        EXPECT_LT(holder->transform().position().z, heldZ);
    } else {
        EXPECT_FLOAT_EQ(holder->transform().position().z, heldZ);
    }
    // The collider stays on the object and is only disabled, so it can still be fetched here.
    EXPECT_EQ(!o->getComponent<Collider>()->enabled(), c.colliderOff);
    // The bubble may be absent, and then there is nothing to compare; where it exists it must be
    // shown exactly while the shield is on.
    if (GameObject* bubble = rig.motion().shieldEffect.get()) {
        EXPECT_EQ(bubble->activeSelf(), c.shieldAfter);
    }
}

// ValuesIn makes a separate test of each row, so a new rule needs just another row in the table.
INSTANTIATE_TEST_SUITE_P(Table, BikeContacts, ::testing::ValuesIn(kCases));

TEST(BikeContacts, ThreeShieldedHitsAreAbsorbedAndTheFourthLands) {
    BikeRig rig({.level = 8});
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    for (int i = 0; i < 3; ++i) {
        GameObject* car = rig.obstacle("car", "car", 0, Vec3(2.2f, 0.5f, -880.0f + float(i)));
        rig.motion().onCollisionEnter(BikeRig::contact(car));
        // This holds for the third hit as well: the blow that uses up the shield is itself still
        // absorbed.
        EXPECT_EQ(rig.rider().attackCount, 0) << "hit " << i;
    }
    EXPECT_FALSE(rig.bikeState().shieldOn);
    EXPECT_TRUE(rig.bikeState().isShielded) << "stays set until the next unshielded hit";
    GameObject* car = rig.obstacle("car", "car", 0, Vec3(2.2f, 0.5f, -870.0f));
    rig.motion().onCollisionEnter(BikeRig::contact(car));
    EXPECT_FALSE(rig.bikeState().isShielded);
    EXPECT_TRUE(rig.flags().isdead);
}

TEST(BikeContacts, AreIgnoredBeforeTheStartAndOnceDead) {
    BikeRig rig;
    ASSERT_EQ(rig.error(), "");
    GameObject* barrel = rig.obstacle("barrel", "barrel", 0, Vec3(2.2f, 0.5f, -880.0f));
    rig.motion().onCollisionEnter(BikeRig::contact(barrel)); // handleArrow.start still false
    EXPECT_EQ(rig.rider().attackCount, 0);
    rig.startRace();
    GameObject* car = rig.obstacle("car", "car", 0, Vec3(2.2f, 0.5f, -870.0f));
    rig.motion().onTriggerEnter(BikeRig::contact(car));
    ASSERT_TRUE(rig.flags().isdead);
    // The first car left its z of -870 here. The later one stands at -800, so a dead bike that
    // still reacted would change the value.
    const float z = rig.bikeState().hurdlePosition;
    GameObject* later = rig.obstacle("car", "car", 0, Vec3(2.2f, 0.5f, -800.0f));
    rig.motion().onTriggerEnter(BikeRig::contact(later));
    EXPECT_FLOAT_EQ(rig.bikeState().hurdlePosition, z) << "a dead bike reports no more contacts";
}

TEST(BikeContacts, MinesOnMineLevelsExplodeAndSwapTheirLook) {
    BikeRig rig({.level = 11});
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    // Level 11 starts shielded: a mine takes the whole shield first.
    GameObject* holder = rig.engine().createObject("mineHolder");
    // The exploded look is a sibling of the mine under the same holder and starts hidden. An
    // explosion shows it and hides the intact mine, so each mine needs a holder of its own.
    GameObject* exploded = rig.engine().createObject("exploded", holder);
    exploded->setActive(false);
    GameObject* mine = rig.obstacle("Mine", "intact", 14, Vec3(2.2f, 0.2f, -880.0f), false, holder);
    rig.motion().onCollisionEnter(BikeRig::contact(mine));
    EXPECT_FALSE(rig.bikeState().shieldOn);
    EXPECT_FALSE(rig.flags().isdead);
    EXPECT_FALSE(exploded->activeSelf()) << "an absorbed mine keeps its look";

    GameObject* holder2 = rig.engine().createObject("mineHolder2");
    GameObject* exploded2 = rig.engine().createObject("exploded", holder2);
    exploded2->setActive(false);
    GameObject* mine2 = rig.obstacle("Mine", "intact", 14, Vec3(2.2f, 0.2f, -870.0f), false, holder2);
    // The first mine took the shield, so this one lands with its full effect: death, the swapped
    // look, the explosion and the camera shake.
    rig.motion().onCollisionEnter(BikeRig::contact(mine2));
    EXPECT_TRUE(rig.flags().isdead);
    EXPECT_TRUE(exploded2->activeSelf());
    EXPECT_FALSE(mine2->activeSelf());
    EXPECT_TRUE(rig.motion().explosion->activeSelf());
    EXPECT_TRUE(rig.motion().camshakeScript->enabled());
    EXPECT_FLOAT_EQ(rig.motion().camshakeScript->shakeAmount, 0.2f);
}

TEST(BikeContacts, ABarrelTriggerSlowsTimeUntilTheRecovery) {
    BikeRig rig;
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    GameObject* barrel = rig.obstacle("barrel", "barrel", 0, Vec3(2.2f, 0.5f, -880.0f), true);
    rig.motion().onTriggerEnter(BikeRig::contact(barrel));
    EXPECT_FLOAT_EQ(rig.time().timeScale, 0.2f);
    // The fixed step shrinks with the time scale, 0.02 * 0.2 = 0.004, so slow motion keeps the
    // same number of physics steps per real second.
    EXPECT_FLOAT_EQ(rig.time().fixedDeltaTime, 0.004f);
    rig.gameSeconds(0.3);
    EXPECT_FLOAT_EQ(rig.time().fixedDeltaTime, 0.02f);
    // The fixed step must be back at exactly its normal value, while the time scale need only be
    // within a hundredth of 1.
    EXPECT_GE(rig.time().timeScale, 0.99f);
}

// Real contacts: the bike rides into a barrel and through a ramp's start trigger.
TEST(BikeContacts, PhysicsReportsABarrelInTheWay) {
    BikeRig rig;
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    const Vec3 at = rig.bike()->transform().position();
    GameObject* barrel = rig.obstacle("barrel", "barrier hurdle", 0, at + Vec3(0.0f, 0.6f, 12.0f));
    // The centre is 0.6 above the bike's position and the box 1.2 high, so its bottom is level
    // with that position. The width of 3 leaves room for some sideways drift.
    barrel->getComponent<BoxCollider>()->setSize(Vec3(3.0f, 1.2f, 0.6f));
    // Stops at the first hit, so a second one can't raise the count. After 480 frames without
    // contact the loop gives up and the checks below fail.
    for (int i = 0; i < 60 * 8 && rig.rider().attackCount == 0; ++i) rig.frames(1);
    EXPECT_EQ(rig.rider().attackCount, 1);
    EXPECT_TRUE(rig.rider().unstability);
    EXPECT_FALSE(barrel->getComponent<Collider>()->enabled()) << "the barrier switches off when hit";
}

// Under the shield the barrier gives way as well: the bike stopped against it
// could never steer off again (steering needs speed).
TEST(BikeContacts, AShieldedBikeRidesOnThroughABarrier) {
    BikeRig rig({.bikeCount = 1, .level = 7});
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    ASSERT_TRUE(rig.bikeState().shieldOn);
    const Vec3 at = rig.bike()->transform().position();
    GameObject* barrel = rig.obstacle("barrel", "barrier hurdle", 0, at + Vec3(0.0f, 0.6f, 12.0f));
    barrel->getComponent<BoxCollider>()->setSize(Vec3(3.0f, 1.2f, 0.6f));
    // The barrier's centre is 12 units ahead, so reaching 30 means the bike got 18 units past it
    // and wasn't just touching it.
    for (int i = 0; i < 60 * 8 && rig.bike()->transform().position().z < at.z + 30.0f; ++i) rig.frames(1);
    EXPECT_FALSE(barrel->getComponent<Collider>()->enabled());
    EXPECT_GT(rig.bike()->transform().position().z, at.z + 30.0f) << "the bike rides on past the barrier";
    EXPECT_EQ(rig.rider().attackCount, 0) << "the shield took the blow";
}

TEST(BikeContacts, PhysicsReportsTheRampStartTrigger) {
    BikeRig rig;
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    const Vec3 at = rig.bike()->transform().position();
    // Made as a trigger, so the bike passes through it and physics reports it to the trigger
    // callback.
    GameObject* start = rig.obstacle("rampStart", "rampStart", 0, at + Vec3(0.0f, 0.8f, 10.0f), true);
    start->getComponent<BoxCollider>()->setSize(Vec3(3.0f, 1.6f, 1.0f));
    // Leaves as soon as the flag is set, so the time scale is checked right after the contact,
    // before more frames can alter it.
    for (int i = 0; i < 60 * 8 && !rig.motion().flyoverStart; ++i) rig.frames(1);
    EXPECT_TRUE(rig.motion().flyoverStart);
    EXPECT_TRUE(rig.motion().rampControl);
    EXPECT_FLOAT_EQ(rig.time().timeScale, 0.3f);
}

} // namespace
} // namespace dl::test

namespace dl::test {
namespace {

// The two forward rays: attackers in the way and the front of a ramp.
TEST(BikeRays, AnAttackerAheadIsAFatalContactAndShrinks) {
    BikeRig rig;
    ASSERT_EQ(rig.error(), "");
    rig.startRace();
    rig.bikeState().startRace = false; // hold the bike on its spot
    rig.frames(30);
    // Read only after the 30 frames, so the attacker is placed relative to where the held bike now
    // stands.
    const Vec3 at = rig.bike()->transform().position();
    GameObject* g = rig.engine().createObject("gangster");
    g->setTag("gangsterAttack");
    g->setLayer(11);
    g->transform().setPosition(at + Vec3(0.0f, 0.5f, 1.55f)); // within the ray, clear of the bike
    auto* capsule = g->addComponent<CapsuleCollider>();
    // With its centre 1.55 ahead, the capsule's near side is 1.25 from the bike's position.
    capsule->setRadius(0.3f);
    rig.frames(2);
    EXPECT_TRUE(rig.flags().isdead);
    // The radius was set to 0.3 above, so 0.4 shows that the contact changed it.
    EXPECT_FLOAT_EQ(capsule->radius, 0.4f);
}

TEST(BikeRays, TheFrontOfARampStartsTheFlightOnlyOnTheRampLayers) {
    // Both passes build the same ramp and differ only in the layer of its face. A fresh rig for
    // each keeps the flags of the first flight out of the second pass.
    for (int layer : {11, 0}) {
        BikeRig rig;
        ASSERT_EQ(rig.error(), "");
        rig.startRace();
        rig.bikeState().startRace = false;
        rig.frames(30);
        const Vec3 at = rig.bike()->transform().position();
        // The parent carries the ramp's name, while its child has the collider and the layer that
        // the ray meets.
        GameObject* ramp = rig.engine().createObject("desertRamp 3");
        ramp->transform().setPosition(at + Vec3(0.0f, 0.0f, 2.0f));
        GameObject* face = rig.engine().createObject("face", ramp);
        face->setLayer(layer);
        // The box is 2.0 deep, so adding half of that, 1.0, puts its near side 0.65 ahead of the
        // bike's position.
        face->transform().setPosition(at + Vec3(0.0f, 0.2f, 0.65f + 1.0f));
        face->addComponent<BoxCollider>()->setSize(Vec3(2.0f, 0.6f, 2.0f));
        rig.frames(2);
        EXPECT_EQ(rig.motion().flyoverStart, layer == 11) << "layer " << layer;
        // Starting the flight clears rampOnce, so it stays true on layer 0, where the face is
        // passed over.
        EXPECT_EQ(rig.motion().rampOnce, layer != 11);
    }
}

} // namespace
} // namespace dl::test
