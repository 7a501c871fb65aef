/*
 * Checks which contact events the physics reports, to whom and in what order. Most tests build a
 * PhysicsScene, attach a ContactLog to the objects of interest, run some steps and compare the
 * log; two load scene files into an engine of their own. Events read "kind:other", where a leading
 * "t" marks a trigger, as in "tenter:gate" against "enter:ground". The lists are compared through
 * changes(), which leaves out the stays, because their number depends on how many steps a contact
 * lasts.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "platform/bullet/PhysicsFixture.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

using test::ContactLog;
using test::PhysicsScene;

using Events = std::vector<std::string>;

// A ball flies through a trigger gate and back at the game's fixed steps.
TEST(ContactTest, TriggerEnterAndExitHappenOncePerCrossing) {
    // At 5 units a second the ball moves 0.1, 0.03 or 0.02 units a step, far less than the gate's
    // thickness of 1, so it cannot jump over the gate between two steps.
    for (float dt : {0.02f, 0.006f, 0.004f}) {
        PhysicsScene s;
        s.setFixedStep(dt);
        // The gate fills z from 4.5 to 5.5, so a ball of radius 0.5 overlaps it while its centre
        // is between 4 and 6. Two seconds at 5 units a second carry it to about 10, well clear,
        // before it turns back.
        GameObject* gate = s.box("gate", Vec3(0, 0, 5), Vec3(4, 4, 1), true);
        auto* gateLog = gate->addComponent<ContactLog>();
        Rigidbody* ball = s.bodyBall("ball", Vec3(0, 0, 0), 0.5f);
        auto* ballLog = ball->gameObject()->addComponent<ContactLog>();
        ball->useGravity = false;
        ball->setVelocity(Vec3(0, 0, 5));
        // Counts frames and not steps, so that each step length covers the same stretch of game
        // time.
        for (int i = 0; i < 120; ++i) s.engine().frame(); // two seconds: through the gate
        ball->setVelocity(Vec3(0, 0, -5));
        for (int i = 0; i < 120; ++i) s.engine().frame(); // and back
        std::string at = "fixed step " + std::to_string(dt);
        EXPECT_EQ(gateLog->changes(), (Events{"tenter:ball", "texit:ball", "tenter:ball", "texit:ball"})) << at;
        EXPECT_EQ(ballLog->changes(), (Events{"tenter:gate", "texit:gate", "tenter:gate", "texit:gate"})) << at;
        EXPECT_GT(gateLog->stays, 0) << at;
        EXPECT_EQ(gateLog->count("enter"), 0) << "a trigger pair is never a solid contact";
    }
}

// All three boxes overlap from the start, two solid and one trigger, but none has a Rigidbody yet,
// so no pair may be reported.
TEST(ContactTest, TwoStaticCollidersAreNeverReported) {
    PhysicsScene s;
    auto* a = s.box("a", Vec3(0), Vec3(2, 2, 2))->addComponent<ContactLog>();
    auto* b = s.box("b", Vec3(0.5f, 0, 0), Vec3(2, 2, 2))->addComponent<ContactLog>();
    auto* t = s.box("t", Vec3(0, 0.5f, 0), Vec3(2, 2, 2), true)->addComponent<ContactLog>();
    s.steps(10);
    EXPECT_TRUE(a->events.empty());
    EXPECT_TRUE(b->events.empty());
    EXPECT_TRUE(t->events.empty());

    // A kinematic body is a body: its overlaps are reported.
    a->gameObject()->addComponent<Rigidbody>()->setKinematic(true);
    s.steps(2);
    EXPECT_EQ(a->changes(), (Events{"enter:b", "tenter:t"}));
    // b and t still overlap as well, but neither has a body, so a is all that b hears of.
    EXPECT_EQ(b->changes(), (Events{"enter:a"}));
}

TEST(ContactTest, SolidContactsCarryTheOtherSide) {
    PhysicsScene s;
    GameObject* ground = s.ground();
    ground->setTag("road");
    ground->setLayer(3);
    Rigidbody* rb = s.bodyBox("crate", Vec3(0, 2, 0), Vec3(1, 1, 1), 2.0f);
    auto* log = rb->gameObject()->addComponent<ContactLog>();
    auto* groundLog = ground->addComponent<ContactLog>();
    s.steps(60);
    ASSERT_EQ(log->count("enter"), 1);
    EXPECT_EQ(log->count("exit"), 0);
    EXPECT_GT(log->stays, 10) << "a resting body stays in contact";
    // last is overwritten by each event, so after more than ten stays these checks look at the
    // resting contact and not at the first touch.
    const Collision& c = log->last;
    EXPECT_EQ(c.gameObject, ground);
    EXPECT_EQ(c.gameObject->tag(), "road");
    EXPECT_EQ(c.gameObject->layer(), 3);
    // The ground has a collider but no Rigidbody, so this side is null while the ground's own log
    // names the crate's body.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
    EXPECT_GT(c.normal.y, 0.99f) << "the normal points from the ground towards the crate";
    EXPECT_EQ(groundLog->count("enter"), 1);
    EXPECT_EQ(groundLog->last.rigidbody, rb);
    // Each side gets the normal that points towards itself: up for the crate, down for the ground.
    EXPECT_LT(groundLog->last.normal.y, -0.99f);
}

TEST(ContactTest, ImpactsReportTheVelocityBeforeTheHit) {
    PhysicsScene s;
    s.ground();
    Rigidbody* rb = s.bodyBall("ball", Vec3(0, 5, 0), 0.5f);
    Vec3 impact(0.0f);
    auto* log = rb->gameObject()->addComponent<ContactLog>();
    // The velocity is copied in the enter callback, because log->last would be overwritten by the
    // events that follow.
    log->onEvent = [&](ContactLog&, const std::string& kind, const Collision& c) {
        if (kind == "enter") impact = c.relativeVelocity;
    };
    s.steps(100);
    EXPECT_LT(impact.y, -8.0f) << "fell about 4.5 units: about 9.4 units/s on impact";
}

// Colliders of one body report to their own object and to the body's object.
TEST(ContactTest, CompoundBodiesReportToPartAndBody) {
    PhysicsScene s;
    s.ground();
    GameObject* bike = s.object("bike", Vec3(0, 1.5f, 0));
    // Positions are world positions, even for children. The front ball is level with the bike, so
    // the bike's origin comes to rest at the ball's radius, 0.5. The seat's underside starts at
    // 2.25 and sinks by the same 1 unit to 1.25, clear of the ground.
    GameObject* front = s.object("front", Vec3(0, 1.5f, 1), bike);
    GameObject* seat = s.object("seat", Vec3(0, 2.5f, 0), bike);
    front->addComponent<SphereCollider>()->setRadius(0.5f);
    seat->addComponent<BoxCollider>()->setSize(Vec3(0.5f, 0.5f, 0.5f));
    // Only the bike has a body, so both child colliders belong to it. Its sole support is 1 unit
    // in front of its origin: free to rotate, it would tip over and the seat could touch the
    // ground.
    bike->addComponent<Rigidbody>()->setConstraints(FreezeRotation);
    auto* bikeLog = bike->addComponent<ContactLog>();
    auto* frontLog = front->addComponent<ContactLog>();
    auto* seatLog = seat->addComponent<ContactLog>();
    s.steps(60);
    EXPECT_EQ(frontLog->changes(), (Events{"enter:ground"}));
    EXPECT_EQ(bikeLog->changes(), (Events{"enter:ground"}));
    EXPECT_TRUE(seatLog->events.empty()) << "the seat never touched";
    EXPECT_NEAR(bike->transform().position().y, 0.5f, 0.05f) << "the front ball rests on the ground";
}

// A projectile placed by hand into a body: one that pushes shoves it aside,
// one that does not only reports the solid contact.
TEST(ContactTest, AColliderThatDoesNotPushStillReportsASolidContact) {
    for (bool pushes : {true, false}) {
        PhysicsScene s;
        Rigidbody* rb = s.bodyBox("bike", Vec3(0, 0, 0), Vec3(0.5f, 0.7f, 1.9f));
        rb->useGravity = false;
        auto* log = rb->gameObject()->addComponent<ContactLog>();
        GameObject* missile = s.box("missile", Vec3(0, 5, 0), Vec3(0.35f, 0.35f, 1.4f));
        missile->getComponent<BoxCollider>()->setPushes(pushes);
        auto* missileLog = missile->addComponent<ContactLog>();
        // The missile waits out of reach for two steps, so the overlap comes from the move below
        // and not from the way the scene was built.
        s.steps(2);
        // The missile now fills y from -0.375 to -0.025 and z from -0.1 to 1.3, while the bike
        // reaches from -0.35 to 0.35 in y and to 0.95 in z.
        missile->transform().setPosition(Vec3(0, -0.2f, 0.6f)); // deep in the bike's lower front
        s.steps(3);
        const std::string at = pushes ? "pushing" : "not pushing";
        EXPECT_EQ(log->count("enter"), 1) << at;
        EXPECT_EQ(log->count("tenter"), 0) << at << ": a solid contact, not a trigger";
        EXPECT_EQ(missileLog->count("enter"), 1) << at;
        // The bike starts at the origin, at rest and without gravity, so this sum stays at zero
        // unless something pushes it.
        const float moved = glm::length(rb->position()) + glm::length(rb->velocity());
        if (pushes) EXPECT_GT(moved, 0.05f) << "the overlap is pushed apart";
        else EXPECT_LT(moved, 1e-4f) << "the bike keeps its place and course";
    }
}

TEST(ContactTest, IgnoredLayerPairsNeitherCollideNorReport) {
    PhysicsScene s;
    physics::setLayerCollision(s.engine(), 8, 9, false);
    // Asked with the layers swapped, because an ignored pair has to hold in either order.
    EXPECT_FALSE(physics::layersCollide(s.engine(), 9, 8));
    s.box("floor9", Vec3(0, -0.5f, 0), Vec3(10, 1, 10), false, 9);
    Rigidbody* ghost = s.bodyBall("ghost", Vec3(0, 2, 0), 0.5f);
    // The layer is set after the collider and the body have been added, so the change has to reach
    // a body that already exists.
    ghost->gameObject()->setLayer(8);
    auto* log = ghost->gameObject()->addComponent<ContactLog>();
    // This ball is the control: it shows that the floor does hold a body on another layer, so the
    // ghost's fall is due to the ignored pair.
    Rigidbody* solid = s.bodyBall("solid", Vec3(3, 2, 0), 0.5f);
    s.steps(75);
    EXPECT_TRUE(log->events.empty());
    EXPECT_LT(ghost->position().y, -2.0f) << "fell through the floor";
    EXPECT_NEAR(solid->position().y, 0.5f, 0.05f);
}

TEST(ContactTest, SceneSettingsSetGravityAndTheLayerMatrix) {
    test::TempDir dir;
    dir.write("scenes/build.json", R"(["flat"])");
    dir.write("scenes/flat.json", R"({"name": "flat",
        "settings": {"physics": {"gravity": [0, -2, 0], "ignoreLayerPairs": [[8, 9], [11, 14]]}},
        "objects": [
          {"name": "floor", "layer": 9, "position": [0, -0.5, 0],
           "components": [{"type": "BoxCollider", "fields": {"size": [10, 1, 10]}}]},
          {"name": "rider", "layer": 8, "position": [0, 2, 0],
           "components": [{"type": "SphereCollider", "fields": {"radius": 0.5}},
                          {"type": "Rigidbody", "fields": {"mass": 3, "drag": 0.1, "constraints": 112}}]}
        ]})");
    auto e = test::makeEngine(dir.path().string());
    ASSERT_EQ(e->scenes().loadSceneNow("flat"), "");
    EXPECT_EQ(physics::gravity(*e), Vec3(0, -2, 0));
    EXPECT_FALSE(physics::layersCollide(*e, 8, 9));
    EXPECT_FALSE(physics::layersCollide(*e, 14, 11));
    // 8 and 11 each belong to a different ignored pair. That they still collide shows that pairs
    // are switched off, not whole layers.
    EXPECT_TRUE(physics::layersCollide(*e, 8, 11));
    GameObject* rider = e->find("rider");
    ASSERT_NE(rider, nullptr);
    auto* rb = rider->getComponent<Rigidbody>();
    EXPECT_EQ(rb->mass, 3.0f);
    // The file holds the plain number 112, which is 16 + 32 + 64. The constraint bits are thus
    // part of the scene format, and renumbering them would change existing scenes.
    EXPECT_EQ(rb->constraints, int(FreezeRotation));
    // Under a gravity of 2 a fall of 2 units takes about 1.4 seconds, so 180 frames leave plenty
    // of room for the drag. On a solid floor the centre would stop at 0.5.
    test::frames(*e, 180);
    EXPECT_LT(rider->transform().position().y, 0.0f) << "layers 8 and 9 pass through each other";
}

// The gate switches itself off in its own enter callback.
TEST(ContactTest, AColliderDisabledInItsOwnCallbackEndsWithAnExit) {
    PhysicsScene s;
    GameObject* gate = s.box("gate", Vec3(0, 0, 0), Vec3(4, 4, 4), true);
    auto* gateLog = gate->addComponent<ContactLog>();
    gateLog->onEvent = [](ContactLog& self, const std::string& kind, const Collision&) {
        if (kind == "tenter") self.gameObject()->getComponent<BoxCollider>()->setEnabled(false);
    };
    // Both balls start inside the gate, which reaches 2 units to each side, so two pairs begin in
    // the same step and the first callback comes between them.
    Rigidbody* a = s.bodyBall("a", Vec3(-1, 0, 0), 0.5f);
    Rigidbody* b = s.bodyBall("b", Vec3(1, 0, 0), 0.5f);
    a->useGravity = b->useGravity = false;
    auto* aLog = a->gameObject()->addComponent<ContactLog>();
    auto* bLog = b->gameObject()->addComponent<ContactLog>();
    s.steps(30);
    // The enter that was going out reaches both sides, then the contact ends;
    // the gate's second pair had not been reported yet and never is.
    EXPECT_EQ(gateLog->changes(), (Events{"tenter:a", "texit:a"}));
    EXPECT_EQ(aLog->changes(), (Events{"tenter:gate", "texit:gate"}));
    EXPECT_TRUE(bLog->events.empty());
    EXPECT_EQ(gateLog->stays, 0);

    gate->getComponent<BoxCollider>()->setEnabled(true); // back on: a fresh enter, once
    // With the callback left in place, the gate would switch itself off again at the first new
    // enter.
    gateLog->onEvent = nullptr;
    s.steps(5);
    // The logs run on from before: the gate has its one enter for a plus two new ones, a has one
    // plus one, and b gets its first.
    EXPECT_EQ(gateLog->count("tenter"), 3);
    EXPECT_EQ(aLog->count("tenter"), 2);
    EXPECT_EQ(bLog->count("tenter"), 1);
}

TEST(ContactTest, ObjectsDestroyedOrDisabledInCallbacksReportNothingMore) {
    PhysicsScene s;
    s.ground();
    // The box is 0.5 high and centred at 0.25, so it stands exactly on the ground and has a ground
    // contact of its own by the time the bike lands on it.
    Rigidbody* mine = s.bodyBox("mine", Vec3(0, 0.25f, 0), Vec3(0.5f, 0.5f, 0.5f));
    mine->setKinematic(true);
    Events mineEvents; // the mine and its log are gone by the end
    mine->gameObject()->addComponent<ContactLog>()->onEvent = [&](ContactLog&, const std::string& kind,
                                                                   const Collision& c) {
        if (kind != "stay") mineEvents.push_back(kind + ":" + c.gameObject->name());
    };
    Rigidbody* bike = s.bodyBall("bike", Vec3(0, 2, 0), 0.5f);
    auto* bikeLog = bike->gameObject()->addComponent<ContactLog>();
    int spawned = 0;
    bikeLog->onEvent = [&](ContactLog& self, const std::string& kind, const Collision& c) {
        // The bike also enters the ground later on; without this test that landing would destroy
        // the ground and spawn a second piece of debris.
        if (kind != "enter" || c.gameObject->name() != "mine") return;
        self.engine().destroy(c.gameObject);
        // New bodies made inside a callback join safely.
        GameObject* debris = self.engine().createObject("debris");
        debris->transform().setPosition(Vec3(5, 1, 0));
        debris->addComponent<SphereCollider>();
        debris->addComponent<Rigidbody>();
        ++spawned;
    };
    s.steps(60);
    EXPECT_EQ(spawned, 1);
    EXPECT_EQ(bikeLog->count("enter"), 2) << "the mine, then the ground";
    EXPECT_EQ(bikeLog->count("exit"), 1);
    // The in-flight enter reaches both sides; then all the mine's contacts end at once.
    EXPECT_EQ(mineEvents, (Events{"enter:ground", "enter:bike", "exit:ground", "exit:bike"}));
    EXPECT_EQ(s.engine().find("mine"), nullptr);
    EXPECT_NE(s.engine().find("debris"), nullptr);
    // The debris is dropped from a height of 1 and comes to rest at its collider's default radius,
    // which shows that a body made inside a callback is simulated like the others.
    EXPECT_NEAR(s.engine().find("debris")->transform().position().y, 0.5f, 0.05f);
}

TEST(ContactTest, DeactivatingAnObjectEndsItsContactsOnTheOtherSide) {
    PhysicsScene s;
    GameObject* ground = s.ground();
    auto* groundLog = ground->addComponent<ContactLog>();
    Rigidbody* rb = s.bodyBox("crate", Vec3(0, 0.5f, 0), Vec3(1, 1, 1));
    s.steps(5);
    ASSERT_EQ(groundLog->count("enter"), 1);
    rb->gameObject()->setActive(false);
    s.steps(5);
    EXPECT_EQ(groundLog->count("exit"), 1);
    // Taken after the exit, so a later stay from the ended pair would show up as a difference.
    int stays = groundLog->stays;
    s.steps(5);
    EXPECT_EQ(groundLog->stays, stays);
}

} // namespace
} // namespace dl

namespace dl {
namespace {

// A kept body outlives the scene it rested in; the next scene starts clean.
TEST(ContactTest, SceneChangesDropTheOldSceneSafely) {
    test::TempDir dir;
    dir.write("scenes/build.json", R"(["one", "two"])");
    dir.write("scenes/one.json", R"({"name": "one",
        "settings": {"physics": {"ignoreLayerPairs": [[1, 2]]}},
        "objects": [
          {"name": "floor", "position": [0, -0.5, 0],
           "components": [{"type": "BoxCollider", "fields": {"size": [10, 1, 10]}}]},
          {"name": "gate", "position": [0, 0.5, 0],
           "components": [{"type": "BoxCollider", "fields": {"size": [4, 1, 4], "isTrigger": true}}]}
        ]})");
    dir.write("scenes/two.json", R"({"name": "two", "objects": []})");
    auto e = test::makeEngine(dir.path().string());
    ASSERT_EQ(e->scenes().loadSceneNow("one"), "");
    EXPECT_FALSE(physics::layersCollide(*e, 1, 2));
    GameObject* rider = e->createObject("rider");
    // Without this the rider would go with scene one, and its log could not be read after the
    // change.
    rider->setKeepAcrossLoads(true);
    rider->transform().setPosition(Vec3(0, 1, 0));
    rider->addComponent<SphereCollider>();
    rider->addComponent<Rigidbody>();
    auto* log = rider->addComponent<ContactLog>();
    test::frames(*e, 30);
    // The gate fills y from 0 to 1 and the rider's ball starts with its centre at 1, so it is in
    // the trigger at once and reaches the floor only after falling 0.5 units. That fixes the order
    // of the two events.
    ASSERT_EQ(log->changes(), (Events{"tenter:gate", "enter:floor"}));

    ASSERT_EQ(e->scenes().loadSceneNow("two"), "");
    EXPECT_TRUE(physics::layersCollide(*e, 1, 2)) << "a scene without settings gets the defaults";
    test::frames(*e, 30);
    EXPECT_EQ(log->changes(), (Events{"tenter:gate", "enter:floor"})) << "gone with their scene: no exits";
    EXPECT_LT(rider->transform().position().y, 0.0f) << "nothing holds the rider up any more";
    // The ray runs down at x = 3, which lies over the old floor and away from the rider falling at
    // x = 0, so a hit would mean a collider left over from scene one.
    EXPECT_FALSE(physics::raycast(*e, Vec3(3, 5, 0), Vec3(0, -1, 0), 10.0f, kAllLayers, true));
}

} // namespace
} // namespace dl
