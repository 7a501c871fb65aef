/*
 * Runs an engine frame by frame and checks when component hooks fire, when objects appear and
 * vanish, and how transforms, angle helpers and the random generator behave. The recording
 * components append "label:hook" lines to one journal shared by the whole process. A test sets up
 * objects, runs frames, drains the journal with take() and compares the result with an exact list,
 * or narrows it by prefix with only(). Since the journal outlives a single test, the fixture
 * empties it before building its engine, and tests drain it after setup to drop entries that don't
 * concern them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// Writes every hook it receives to the journal as "label:hook".
class HookRecorder : public Component {
public:
    std::string label = "r";
    // Works once per setting: update() clears it before spawning, whereas destroySelfInUpdate
    // stays set.
    bool spawnInUpdate = false;
    bool destroySelfInUpdate = false;
    int updates = 0;
    void awake() override { journal().push_back(label + ":awake"); }
    void onEnable() override { journal().push_back(label + ":onEnable"); }
    void start() override { journal().push_back(label + ":start"); }
    void fixedUpdate() override { journal().push_back(label + ":fixedUpdate"); }
    void update() override {
        ++updates;
        journal().push_back(label + ":update");
        if (spawnInUpdate) {
            spawnInUpdate = false;
            auto* o = engine().createObject("child-made");
            auto* r = o->addComponent<HookRecorder>();
            // The label changes only after addComponent has returned, so the newcomer's awake and
            // onEnable are logged under "r:" and its later hooks under "a+:" when the spawner is
            // "a".
            r->label = label + "+";
        }
        // This only asks for the destruction; the object lives on to the end of the frame, so this
        // component still gets its lateUpdate.
        if (destroySelfInUpdate) engine().destroy(gameObject());
    }
    void lateUpdate() override { journal().push_back(label + ":lateUpdate"); }
    void onDisable() override { journal().push_back(label + ":onDisable"); }
    void onDestroy() override { journal().push_back(label + ":onDestroy"); }
};

DL_COMPONENT(HookRecorder) { b.field("label", &HookRecorder::label); }

// Overrides only lateUpdate: the engine learns on the first frame that it
// leaves the other per-frame hooks alone.
class LateOnly : public Component {
public:
    std::string label = "late";
    void lateUpdate() override { journal().push_back(label + ":lateUpdate"); }
};

DL_COMPONENT(LateOnly) { b.field("label", &LateOnly::label); }

// Copies the journal and then empties it, so an entry is reported by one call only. Calling it and
// ignoring the result discards what has been logged so far.
std::vector<std::string> take() {
    auto j = journal();
    journal().clear();
    return j;
}

// rfind with start position 0 can match only at the beginning, which makes it a starts-with test.
// The colon belongs in the prefix: "a:" keeps "a:update" but leaves out "a+:update".
std::vector<std::string> only(const std::vector<std::string>& j, const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& s : j)
        if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
}

class ObjectModel : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        engine = test::makeEngine();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // engine without checking it.
        ASSERT_TRUE(engine);
    }
    std::unique_ptr<Engine> engine;
};

TEST_F(ObjectModel, FirstFrameOrderIsAwakeEnableStartFixedUpdateLate) {
    auto* o = engine->createObject("a");
    o->addComponent<HookRecorder>()->label = "a";
    // awake and onEnable happen as the component is added (label set after
    // awake, so those two entries carry the default label).
    EXPECT_EQ(take(), (std::vector<std::string>{"r:awake", "r:onEnable"}));
    engine->frame(); // 1/60 s: no fixed step is due yet with the 0.02 s step
    EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "a:update", "a:lateUpdate"}));
    // 0.0333 s is past one 0.02 s step and short of the second at 0.04 s, so one fixedUpdate is
    // due, and it comes ahead of update.
    engine->frame(); // 2/60 s: one fixed step
    EXPECT_EQ(take(), (std::vector<std::string>{"a:fixedUpdate", "a:update", "a:lateUpdate"}));
}

TEST_F(ObjectModel, FixedStepsFollowTheScaledClock) {
    auto* o = engine->createObject("a");
    auto* r = o->addComponent<HookRecorder>();
    r->label = "a";
    // Drops older entries first, so the count covers just the frames run by this call. The runs
    // below share one engine, and each spans a whole number of steps: 1 / 0.02 = 50, 0.2 / 0.02 =
    // 10, 0.2 / 0.004 = 50.
    auto countFixed = [&](int framesToRun) {
        take();
        test::frames(*engine, framesToRun);
        return only(take(), "a:fixedUpdate").size();
    };
    EXPECT_EQ(countFixed(60), 50u);          // 1 s at 0.02 s
    engine->time().timeScale = 0.2f;
    EXPECT_EQ(countFixed(60), 10u);          // 0.2 s of game time
    engine->time().fixedDeltaTime = 0.004f;
    EXPECT_EQ(countFixed(60), 50u);          // 0.2 s at 0.004 s
    engine->time().timeScale = 0.0f;
    EXPECT_EQ(countFixed(60), 0u);           // time stands still
    // Four runs of 60 frames make 240, the run with the clock stopped included.
    EXPECT_EQ(r->updates, 240);              // updates run every frame whatever the scale
}

TEST_F(ObjectModel, ObjectsMadeDuringUpdateJoinAfterThatStep) {
    auto* o = engine->createObject("a");
    auto* r = o->addComponent<HookRecorder>();
    r->label = "a";
    r->spawnInUpdate = true;
    // Removes this recorder's own "r:awake" and "r:onEnable". They carry the same default label as
    // the newcomer's and would be mistaken for them in the check below.
    take();
    engine->frame();
    auto j = take();
    // The new component wakes at once but gets no update in the frame it was made.
    EXPECT_EQ(only(j, "r:"), (std::vector<std::string>{"r:awake", "r:onEnable"}));
    EXPECT_TRUE(only(j, "a+:update").empty());
    engine->frame();
    j = take();
    EXPECT_EQ(only(j, "a+:start").size(), 1u);
    EXPECT_EQ(only(j, "a+:update").size(), 1u);
}

TEST_F(ObjectModel, DestructionIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
    auto* a = engine->createObject("a");
    auto* ra = a->addComponent<HookRecorder>();
    ra->label = "a";
    auto* b = engine->createObject("b");
    auto* rb = b->addComponent<HookRecorder>();
    rb->label = "b";
    // The kid has no component, so only its handle and the lookup by name can show that it goes
    // together with its parent.
    auto* child = engine->createObject("kid", a);
    Ref<GameObject> ha(a), hchild(child);
    Ref<HookRecorder> hra(ra);
    engine->frame();
    take();
    // Set after a first frame, so "a:start" is already behind and can't turn up in the list below.
    ra->destroySelfInUpdate = true;
    engine->frame();
    // This is the second frame, 2/60 s in, so a fixed step falls due. Its entry is taken out to
    // leave just the hooks from update onwards.
    auto j = take();
    // a still got its late update this frame; the destruction came after.
    j.erase(std::remove(j.begin(), j.end(), "a:fixedUpdate"), j.end());
    EXPECT_EQ(only(j, "a:"), (std::vector<std::string>{"a:update", "a:lateUpdate", "a:onDisable", "a:onDestroy"}));
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hchild);
    EXPECT_FALSE(hra);
    EXPECT_EQ(engine->find("a"), nullptr);
    EXPECT_EQ(engine->find("kid"), nullptr);
    EXPECT_EQ(engine->find("b"), b);
    engine->frame();
    EXPECT_TRUE(only(take(), "a:").empty());
}

TEST_F(ObjectModel, DeactivationDisablesChildrenAndStopsTheirUpdates) {
    auto* parent = engine->createObject("p");
    auto* child = engine->createObject("c", parent);
    auto* rc = child->addComponent<HookRecorder>();
    rc->label = "c";
    engine->frame();
    take();
    // The hook runs inside setActive, before any frame. The child's own flag stays true;
    // activeInHierarchy turns false because an ancestor is inactive.
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(take(), (std::vector<std::string>{"c:onDisable"}));
    engine->frame();
    EXPECT_TRUE(take().empty());
    // Inactive objects are invisible to find and findWithTag, not to child paths.
    child->setTag("Thing");
    EXPECT_EQ(engine->find("c"), nullptr);
    EXPECT_EQ(engine->findWithTag("Thing"), nullptr);
    EXPECT_EQ(parent->findChild("c"), child);
    // Coming back brings onEnable alone: awake and start are not repeated.
    parent->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"c:onEnable"}));
    EXPECT_EQ(engine->findWithTag("Thing"), child);
}

TEST_F(ObjectModel, ComponentAddedToAnInactiveObjectWakesWhenItIsActivated) {
    auto* o = engine->createObject("o");
    o->setActive(false);
    auto* r = o->addComponent<HookRecorder>();
    // Awake has been put off, so this label is set in time and the entry reads "x:awake", where a
    // component added to an active object logs "r:awake".
    r->label = "x";
    EXPECT_TRUE(take().empty());
    engine->frame();
    EXPECT_TRUE(take().empty());
    // Awake and onEnable run inside this call; start still waits for the next frame.
    o->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"x:awake", "x:onEnable"}));
    engine->frame();
    EXPECT_EQ(only(take(), "x:start").size(), 1u);
}

TEST_F(ObjectModel, DormantComponentsStartOnceWhenTheyCanInTheOrderTheyWereAdded) {
    // a: inactive object; b: child of an inactive parent; c: disabled on an active object.
    auto* a = engine->createObject("a");
    a->setActive(false);
    a->addComponent<HookRecorder>()->label = "a";
    auto* parent = engine->createObject("p");
    parent->setActive(false);
    engine->createObject("b", parent)->addComponent<HookRecorder>()->label = "b";
    auto* c = engine->createObject("c")->addComponent<HookRecorder>();
    c->label = "c";
    // c sits on an active object and has already woken as it was added, so start is all it still
    // lacks. a and b have not even woken.
    c->setEnabled(false);
    engine->createObject("d")->addComponent<HookRecorder>()->label = "d";
    test::frames(*engine, 3);
    EXPECT_EQ(only(take(), "d:start").size(), 1u);
    EXPECT_EQ(engine->waitingToStart(), 3u) << "only components that have not started wait";

    // Woken in reverse order within one frame, they still start in the order they were added.
    c->setEnabled(true);
    parent->setActive(true);
    a->setActive(true);
    take();
    engine->frame();
    std::vector<std::string> starts;
    // ":start" is six characters long. The size check comes first because size() - 6 would wrap
    // around on a shorter entry.
    for (const auto& e : take())
        if (e.size() > 6 && e.compare(e.size() - 6, 6, ":start") == 0) starts.push_back(e);
    EXPECT_EQ(starts, (std::vector<std::string>{"a:start", "b:start", "c:start"}));
    EXPECT_EQ(engine->waitingToStart(), 0u);

    a->setActive(false);
    a->setActive(true);
    engine->frame();
    EXPECT_TRUE(only(take(), "a:start").empty()) << "a component starts once";
}

TEST_F(ObjectModel, PerFrameHooksKeepTheListOrderAcrossSkipsDestructionAndNewcomers) {
    auto add = [&](const char* name) {
        auto* r = engine->createObject(name)->addComponent<HookRecorder>();
        r->label = name;
        return r;
    };
    add("a");
    // Placed between a and b, this component must be absent from the update list and yet keep its
    // place in the lateUpdate list.
    engine->createObject("quiet")->addComponent<LateOnly>()->label = "q";
    add("b");
    add("c");
    // Gets the starts out of the way and lets the engine find out which hooks LateOnly overrides,
    // so that the measured frame is a settled one.
    test::frames(*engine, 2);
    take();
    engine->frame();
    // Matches the hook anywhere in the entry. The leading colon keeps ":update" from matching
    // "a:fixedUpdate" or "a:lateUpdate".
    auto updates = [](const std::vector<std::string>& j, const char* hook) {
        std::vector<std::string> out;
        for (const auto& e : j)
            if (e.find(hook) != std::string::npos) out.push_back(e);
        return out;
    };
    auto j = take();
    EXPECT_EQ(updates(j, ":update"), (std::vector<std::string>{"a:update", "b:update", "c:update"}));
    EXPECT_EQ(updates(j, ":lateUpdate"),
              (std::vector<std::string>{"a:lateUpdate", "q:lateUpdate", "b:lateUpdate", "c:lateUpdate"}));

    engine->destroy(engine->find("b"));
    add("d");
    engine->frame(); // b goes at the end of this frame; d joins
    take();
    // With b gone the others close up without changing order, and d comes last.
    engine->frame();
    j = take();
    EXPECT_EQ(updates(j, ":update"), (std::vector<std::string>{"a:update", "c:update", "d:update"}));
    EXPECT_EQ(updates(j, ":lateUpdate"),
              (std::vector<std::string>{"a:lateUpdate", "q:lateUpdate", "c:lateUpdate", "d:lateUpdate"}));
}

TEST_F(ObjectModel, DisablingAComponentStopsItsHooksOnly) {
    auto* o = engine->createObject("o");
    auto* r = o->addComponent<HookRecorder>();
    r->label = "x";
    engine->frame();
    take();
    r->setEnabled(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"x:onDisable"}));
    engine->frame();
    EXPECT_TRUE(take().empty());
    r->setEnabled(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"x:onEnable"}));
}

TEST_F(ObjectModel, EnablingAComponentThatHasNotStartedEnablesItOnceAndStartsIt) {
    auto* o = engine->createObject("o");
    auto* r = o->addComponent<HookRecorder>();
    r->label = "x";
    // Disabled before its first frame, so start is still pending when it is enabled again.
    r->setEnabled(false);
    take();
    r->setEnabled(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"x:onEnable"}));
    engine->frame();
    EXPECT_EQ(only(take(), "x:start").size(), 1u);
}

TEST_F(ObjectModel, TransformsComposeAndReparentKeepsOrResetsTheWorldPose) {
    auto* parent = engine->createObject("p");
    parent->transform().setPosition({10, 0, 0});
    // A yaw of 90 turns the child's local +z into world +x, so local (0, 0, 1) lands at x = 10 + 1
    // = 11 and z = 0.
    parent->transform().setEulerAngles({0, 90, 0});
    auto* child = engine->createObject("c", parent);
    child->transform().setLocalPosition({0, 0, 1});
    Vec3 w = child->transform().position();
    EXPECT_NEAR(w.x, 11.0f, 1e-5);
    EXPECT_NEAR(w.z, 0.0f, 1e-5);
    auto* other = engine->createObject("q");
    other->transform().setPosition({0, 5, 0});
    // Passing true keeps the world pose and recomputes the local one: world y 0 under a parent at
    // y 5 gives local y -5.
    child->transform().setParent(&other->transform(), true);
    EXPECT_NEAR(child->transform().position().x, 11.0f, 1e-4);
    EXPECT_NEAR(child->transform().localPosition().y, -5.0f, 1e-4);
    child->transform().setParent(&parent->transform(), false);
    EXPECT_NEAR(child->transform().localPosition().y, -5.0f, 1e-4); // local kept, world moved
    EXPECT_EQ(child->root(), parent);
    EXPECT_EQ(engine->findPath("p/c"), child);
}

TEST(MathTest, EulerAnglesUseZThenXThenYAndRoundTrip) {
    // Yaw of 90 turns forward (+z) to the right (+x) in this frame.
    Vec3 f = eulerToQuat({0, 90, 0}) * Vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1.0f, 1e-6);
    // Pitch of 90 turns forward down (-y).
    Vec3 d = eulerToQuat({90, 0, 0}) * Vec3(0, 0, 1);
    EXPECT_NEAR(d.y, -1.0f, 1e-6);
    // Different angle triples can describe the same rotation, so the round trip is compared as
    // quaternions. q and -q are the same rotation too, hence the absolute value of the dot
    // product.
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 45, 5), Vec3(80, 300, 170), Vec3(0, 0, 0)}) {
        Vec3 back = quatToEuler(eulerToQuat(e));
        Quat a = eulerToQuat(e), b = eulerToQuat(back);
        EXPECT_GT(std::fabs(glm::dot(a, b)), 0.99999f) << e.x << "," << e.y << "," << e.z;
    }
    // The difference takes the short way round: 10 - 350 = -340 becomes +20. lerpAngle adds half
    // of that to 350 and does not wrap the 360 back to 0. lerp clamps its factor, so 2 counts as
    // 1.
    EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(lerpAngle(350, 10, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(lerp(0, 10, 2.0f), 10.0f);
}

TEST(RandomTest, IntegersExcludeTheUpperBoundFloatsIncludeBoth) {
    Random r(7);
    bool sawLo = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLo = sawLo || v == 0;
        // Float arguments select the other overload, whose upper bound may be returned.
        float f = r.range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawLo);
    // An empty integer range gives back its bound.
    EXPECT_EQ(r.range(5, 5), 5);
    Random a(42), b(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

} // namespace
} // namespace dl
