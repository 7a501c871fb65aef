/*
 * Checks that scene and prefab files in JSON turn into the right objects, and that a faulty file
 * yields an error instead. The fixture writes small files to a temporary directory and makes an
 * engine over it. Tests then either build a document through a SceneLoader and commit the result
 * themselves, or go through the engine's scene manager, which swaps whole scenes. SceneProbe is
 * the component the files ask for: its registered fields receive the loaded values, and its awake
 * adds to a counter shared by the whole program, which SetUp must clear before each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

// The function-local static gives every probe one counter, and the returned reference lets SetUp
// set it back to zero. A test that counted without that reset would also see wakes from tests run
// before it in the same process.
int& wakeCount() {
    static int n = 0;
    return n;
}

// Holds one field for each kind of value the loader has to convert: numbers, text, vectors, lists,
// references to objects and components, and a bound operation. A new kind needs a member here, a
// line in the registration below and a value in the big loading test.
class SceneProbe : public Component {
public:
    // Empty in nearly all scenes. When a scene sets it, waking this probe destroys that object
    // while the rest of the scene may still be waking.
    Ref<GameObject> destroyOnAwake;
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    std::string label;
    Vec3 offset{0.0f};
    Color tint{1.0f};
    std::vector<int> lanes;
    std::vector<std::string> names;
    Ref<GameObject> target;
    Ref<SceneProbe> partner;
    std::vector<Ref<GameObject>> items;
    OperationBinding onPress;
    // Raised by both operations and not registered as a field, so a scene file cannot set it.
    int pressed = 0;
    std::string lastArg;
    // Counts before it destroys, so a probe is counted whether or not it has something to destroy.
    void awake() override {
        ++wakeCount();
        if (destroyOnAwake) engine().destroy(destroyOnAwake.get());
    }
    void press() { ++pressed; }
    // Keeps the text it was given, so a test can tell that a binding passed its argument on and
    // did not merely make the call.
    void pressWith(const std::string& s) {
        ++pressed;
        lastArg = s;
    }
};

// The strings here are the names that scene files, overrides and error messages use. They must
// match the JSON in the tests: the unknownField case, for example, relies on "cont" not being
// among them.
DL_COMPONENT(SceneProbe) {
    b.field("count", &SceneProbe::count)
        .field("speed", &SceneProbe::speed)
        .field("flag", &SceneProbe::flag)
        .field("label", &SceneProbe::label)
        .field("offset", &SceneProbe::offset)
        .field("tint", &SceneProbe::tint)
        .field("lanes", &SceneProbe::lanes)
        .field("names", &SceneProbe::names)
        .field("target", &SceneProbe::target)
        .field("partner", &SceneProbe::partner)
        .field("items", &SceneProbe::items)
        .field("onPress", &SceneProbe::onPress)
        .field("destroyOnAwake", &SceneProbe::destroyOnAwake)
        .op("press", &SceneProbe::press)
        .op("pressWith", &SceneProbe::pressWith);
}

using nlohmann::json;

class SceneFiles : public ::testing::Test {
protected:
    // The files are in place before the engine is made over the directory. The order in build.json
    // gives the build indices: "first" is 0 and "second" is 1, which the test that loads by index
    // depends on.
    void SetUp() override {
        wakeCount() = 0;
        dir.write("scenes/build.json", R"(["first", "second"])");
        // The root's "./shine" is relative to the object that holds the probe, so each instance
        // should find its own child. The tests rely on the count of 5, the label "glow", the tag
        // and layer 9.
        dir.write("prefabs/coin.json", R"({
            "name": "coin", "tag": "Coin", "layer": 9,
            "components": [{"type": "SceneProbe", "fields": {"count": 5, "target": "./shine"}}],
            "children": [{"name": "shine", "components": [{"type": "SceneProbe", "fields": {"label": "glow"}}]}]
        })");
        engine = test::makeEngine(dir.path().string());
    }
    // Builds without loading: the caller gets the objects or the error and must commit the objects
    // itself. The name "test.json" is what the failure tests look for in the message.
    SceneLoader::Result build(const json& doc) {
        SceneLoader loader(*engine, dir.path().string());
        return loader.buildScene(doc, "test.json");
    }
    // Declared before the engine, so it is destroyed after it: members go in reverse order, and
    // the files outlast the engine that reads them.
    test::TempDir dir;
    std::unique_ptr<Engine> engine;
};

// The first object refers to bikeParent and tallguy, which come later in the file, so references
// can only be resolved once all the objects exist.
TEST_F(SceneFiles, FieldsOfEveryKindAndReferencesLoad) {
    dir.write("scenes/first.json", R"({
        "objects": [
            {"name": "graphics", "position": [1, 2, 3], "rotation": [0, 90, 0],
             "components": [{"type": "SceneProbe", "fields": {
                "count": 3, "speed": 2.5, "flag": true, "label": "hi", "offset": [1, 0, 0], "tint": [1, 0, 0],
                "lanes": [1, 2, 3], "names": ["a", "b"], "target": "bikeParent/tallguy",
                "partner": "bikeParent", "items": ["bikeParent", "./kid"],
                "onPress": {"target": "bikeParent", "component": "SceneProbe", "operation": "pressWith", "arg": "go"}}}],
             "children": [{"name": "kid"}]},
            {"name": "bikeParent", "tag": "Player", "components": [{"type": "SceneProbe"}],
             "children": [{"name": "tallguy", "active": false}]}
        ]})");
    ASSERT_EQ(engine->scenes().loadSceneNow("first"), "");
    auto* g = engine->findPath("graphics")->getComponent<SceneProbe>();
    auto* bike = engine->findPath("bikeParent");
    EXPECT_EQ(g->count, 3);
    EXPECT_FLOAT_EQ(g->speed, 2.5f);
    EXPECT_TRUE(g->flag);
    EXPECT_EQ(g->label, "hi");
    // The file gives three numbers for the colour; the alpha left out becomes 1.
    EXPECT_EQ(g->tint, Color(1, 0, 0, 1));
    EXPECT_EQ(g->lanes, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(g->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(g->target.get(), bike->findChild("tallguy")); // inactive objects resolve
    EXPECT_EQ(g->partner.get(), bike->getComponent<SceneProbe>());
    ASSERT_EQ(g->items.size(), 2u);
    // "./kid" starts from the object that owns the field, while a path without the dot, such as
    // "bikeParent", starts from the scene's roots.
    EXPECT_EQ(g->items[1].get(), engine->findPath("graphics/kid"));
    // The binding is on the graphics probe but calls pressWith on bikeParent's probe, so the
    // argument has to turn up there.
    g->onPress.invoke();
    EXPECT_EQ(bike->getComponent<SceneProbe>()->lastArg, "go");
    // Rotation is given in degrees: 90 about y turns forward onto +x. The tolerance allows for
    // rounding in the trigonometry.
    EXPECT_NEAR(engine->findPath("graphics")->transform().forward().x, 1.0f, 1e-5);
    EXPECT_EQ(engine->findWithTag("Player"), bike);
    // Only graphics and bikeParent carry a probe; kid and tallguy have none, which makes two
    // wakes.
    EXPECT_EQ(wakeCount(), 2);
    EXPECT_EQ(engine->scenes().activeSceneName(), "first");
}

// One row of the table below. The document must be well-formed JSON, since the test parses it
// before the loader sees it; only its meaning may be wrong.
struct BadScene {
    const char* name;
    const char* doc;
    const char* message; // part of the error
};

class BadScenes : public SceneFiles, public ::testing::WithParamInterface<BadScene> {};

// A failed build is all or nothing: the error names the file and the cause, no objects come back,
// the engine holds as many as before and no probe has woken.
TEST_P(BadScenes, StopTheLoadWithAClearMessageAndCreateNothing) {
    json doc = json::parse(GetParam().doc);
    // Compared with the count after the build, so the check does not depend on how many objects a
    // new engine holds.
    auto before = engine->objectCount();
    auto r = build(doc);
    EXPECT_NE(r.error.find(GetParam().message), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("test.json"), std::string::npos) << r.error;
    EXPECT_TRUE(r.objects.empty());
    EXPECT_EQ(engine->objectCount(), before);
    EXPECT_EQ(wakeCount(), 0);
}

// Messages point at the fault by object path, component and field: "a/b:SceneProbe.cont" is field
// cont of the probe on b, the child of a. Values are not bent to fit: 1.5 for an integer is
// refused rather than cut to 1, and layer 40 is outside 0 to 31. The row's name becomes part of
// the test name, so it must be unique and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, BadScenes,
    ::testing::Values(
        BadScene{"unknownType", R"({"objects": [{"name": "a", "components": [{"type": "NoSuchThing"}]}]})",
                 "a: unknown component type 'NoSuchThing'"},
        BadScene{"unknownField",
                 R"({"objects": [{"name": "a", "children": [{"name": "b", "components": [{"type": "SceneProbe", "fields": {"cont": 1}}]}]}]})",
                 "a/b:SceneProbe.cont: unknown field"},
        BadScene{"wrongType", R"({"objects": [{"name": "a", "components": [{"type": "SceneProbe", "fields": {"count": "three"}}]}]})",
                 "a:SceneProbe.count: expected an integer"},
        BadScene{"floatForInt", R"({"objects": [{"name": "a", "components": [{"type": "SceneProbe", "fields": {"count": 1.5}}]}]})",
                 "a:SceneProbe.count: expected an integer"},
        BadScene{"badVector", R"({"objects": [{"name": "a", "components": [{"type": "SceneProbe", "fields": {"offset": [1, 2]}}]}]})",
                 "a:SceneProbe.offset: expected a list of 3 numbers"},
        BadScene{"unresolved", R"({"objects": [{"name": "a", "components": [{"type": "SceneProbe", "fields": {"target": "nowhere/x"}}]}]})",
                 "a:SceneProbe.target: reference 'nowhere/x' does not resolve"},
        BadScene{"refToWrongComponent",
                 R"({"objects": [{"name": "a", "components": [{"type": "SceneProbe", "fields": {"partner": "b"}}]}, {"name": "b"}]})",
                 "has no SceneProbe component"},
        BadScene{"bindingUnknownOp",
                 R"({"objects": [{"name": "a", "components": [{"type": "SceneProbe", "fields": {"onPress": {"target": "a", "component": "SceneProbe", "operation": "fly"}}}]}]})",
                 "SceneProbe has no operation 'fly'"},
        BadScene{"bindingMissingArg",
                 R"({"objects": [{"name": "a", "components": [{"type": "SceneProbe", "fields": {"onPress": {"target": "a", "component": "SceneProbe", "operation": "pressWith"}}}]}]})",
                 "needs an argument"},
        BadScene{"unknownObjectKey", R"({"objects": [{"name": "a", "colour": 1}]})", "a: unknown key 'colour'"},
        BadScene{"noName", R"({"objects": [{"tag": "x"}]})", "object without a name"},
        BadScene{"badLayer", R"({"objects": [{"name": "a", "layer": 40}]})", "'layer' must be an integer from 0 to 31"},
        BadScene{"missingPrefab", R"({"objects": [{"prefab": "ghost"}]})", "prefab 'ghost' not found"},
        BadScene{"badOverride", R"({"objects": [{"prefab": "coin", "overrides": {"shine:SceneProbe.lable": "x"}}]})",
                 "coin override 'shine:SceneProbe.lable': unknown field"},
        BadScene{"overrideMissingChild", R"({"objects": [{"prefab": "coin", "overrides": {"sparkle.active": false}}]})",
                 "no child 'sparkle' in the prefab"},
        BadScene{"notAList", R"({"objects": {"name": "a"}})", "'objects' must be a list"}),
    [](const auto& info) { return std::string(info.param.name); });

// An override key reads child path, colon, component, dot, field. Nothing before the colon means
// the prefab's root, as in ":SceneProbe.count", and a key without a component, such as
// "shine.active", sets a property of the object itself.
TEST_F(SceneFiles, PrefabInstancesTakeOverridesAndKeepInternalReferences) {
    auto r = build(json::parse(R"({"objects": [
        {"prefab": "coin", "name": "coin1", "position": [0, 0, 10],
         "overrides": {"shine:SceneProbe.label": "bright", ":SceneProbe.count": 7, "shine.active": false}},
        {"prefab": "coin", "name": "coin2", "position": [0, 0, 20]}
    ]})"));
    ASSERT_EQ(r.error, "");
    std::vector<GameObject*> roots;
    // The lookups by path below search the engine, so the built objects have to be committed
    // first.
    engine->commit(r.objects, roots);
    auto* c1 = engine->findPath("coin1");
    auto* c2 = engine->findPath("coin2");
    ASSERT_TRUE(c1 && c2);
    // The instance gives neither tag nor layer, so both come from the prefab.
    EXPECT_EQ(c1->tag(), "Coin");
    EXPECT_EQ(c1->layer(), 9);
    EXPECT_EQ(c1->getComponent<SceneProbe>()->count, 7);
    // Still the prefab's own 5: the override to 7 on coin1 must not leak into the prefab or its
    // other instances.
    EXPECT_EQ(c2->getComponent<SceneProbe>()->count, 5);
    EXPECT_EQ(c1->findChild("shine")->getComponent<SceneProbe>()->label, "bright");
    EXPECT_FALSE(c1->findChild("shine")->activeSelf());
    // Both instances have a child called shine, so this fails if the relative path is resolved
    // against the wrong one.
    EXPECT_EQ(c2->getComponent<SceneProbe>()->target.get(), c2->findChild("shine"));
    EXPECT_FLOAT_EQ(c2->transform().position().z, 20.0f);
}

// Copies a live object rather than a file. Plain values carry over, but a reference to something
// inside the original must point to its counterpart inside the copy.
TEST_F(SceneFiles, InstantiateCopiesFieldsAndRemapsInternalReferences) {
    auto* coin = engine->scenes().instantiatePrefab("coin");
    ASSERT_TRUE(coin);
    auto* copy = engine->instantiate(coin, Vec3(0, 0, 50), identityQuat());
    auto* p = copy->getComponent<SceneProbe>();
    EXPECT_EQ(p->count, 5);
    EXPECT_EQ(p->target.get(), copy->findChild("shine"));
    EXPECT_NE(p->target.get(), coin->findChild("shine"));
    EXPECT_FLOAT_EQ(copy->transform().position().z, 50.0f);
}

// Covers references held in a list, where some targets lie inside the copied tree and one lies
// outside it.
TEST_F(SceneFiles, InstantiateKeepsListsOfReferencesWholeAndRemapsThem) {
    GameObject* outside = engine->createObject("outside");
    GameObject* tmpl = engine->createObject("template");
    GameObject* a = engine->createObject("a", tmpl);
    GameObject* b = engine->createObject("b", tmpl);
    auto* probe = tmpl->addComponent<SceneProbe>();
    // The outside object stands between the two inner ones, so an entry that is dropped or moved
    // shows up in the checks by index.
    probe->items = {a, outside, b};
    tmpl->setActive(false); // as a template waits in a scene
    GameObject* copy = engine->instantiate(tmpl, Vec3(0), identityQuat());
    auto* p = copy->getComponent<SceneProbe>();
    ASSERT_EQ(p->items.size(), 3u);
    EXPECT_EQ(p->items[0].get(), copy->findChild("a"));
    // Not part of the template, so the copy goes on pointing to the same object.
    EXPECT_EQ(p->items[1].get(), outside);
    EXPECT_EQ(p->items[2].get(), copy->findChild("b"));

    // A copy made under a parent is live at once, as that parent is.
    GameObject* holder = engine->createObject("holder");
    GameObject* under = engine->instantiate(a, holder);
    // The source sits under the switched-off template, but its own flag is still on, so the copy's
    // state in the hierarchy comes from holder.
    EXPECT_TRUE(under->activeInHierarchy());
    EXPECT_EQ(under->parent(), holder);
    holder->setActive(false);
    EXPECT_FALSE(engine->instantiate(a, holder)->activeInHierarchy());
}

TEST_F(SceneFiles, LoadingReplacesTheSceneButKeepsMarkedObjects) {
    // "keep" marks music to outlive the change of scene; menu has no mark and must go.
    dir.write("scenes/first.json", R"({"objects": [{"name": "music", "keep": true}, {"name": "menu"}]})");
    dir.write("scenes/second.json", R"({"objects": [{"name": "race"}]})");
    dir.write("scenes/broken.json", R"({"objects": [{"name": "x", "components": [{"type": "Nope"}]}]})");
    ASSERT_EQ(engine->scenes().loadSceneNow("first"), "");
    // A scene that fails its check leaves the current one as it was.
    EXPECT_NE(engine->scenes().loadSceneNow("broken"), "");
    EXPECT_NE(engine->findPath("menu"), nullptr);
    EXPECT_EQ(engine->scenes().activeSceneName(), "first");
    // By build index, at the end of the frame.
    ASSERT_TRUE(engine->scenes().loadScene(1));
    // The request has only been accepted so far; the old scene stays whole until the frame has
    // run.
    EXPECT_NE(engine->findPath("menu"), nullptr);
    engine->frame();
    EXPECT_EQ(engine->findPath("menu"), nullptr);
    EXPECT_NE(engine->findPath("music"), nullptr);
    EXPECT_NE(engine->findPath("race"), nullptr);
    EXPECT_EQ(engine->scenes().activeSceneName(), "second");
    // The build list has two entries, so index 9 is out of range, and no scene is called
    // "nowhere". Both are refused at once, through the return value.
    EXPECT_FALSE(engine->scenes().loadScene(9));
    EXPECT_FALSE(engine->scenes().loadScene("nowhere"));
}

TEST_F(SceneFiles, ObjectsDestroyedWhileASceneWakesGoAfterTheWholeSceneIsAwake) {
    // Loading happens outside a frame; destruction must still wait for the batch.
    std::string objects;
    // Each piece starts with a comma, so the pieces can follow the track object in the list. They
    // are named spare0 to spare39.
    for (int i = 0; i < 40; ++i) objects += R"(, {"name": "spare)" + std::to_string(i) + R"(", "components": [{"type": "SceneProbe"}]})";
    // The manager stands first and its awake destroys track, a later object whose child also has a
    // probe. The spares come after both.
    dir.write("scenes/first.json", R"({"objects": [
        {"name": "manager", "components": [{"type": "SceneProbe", "fields": {"destroyOnAwake": "track"}}]},
        {"name": "track", "components": [{"type": "SceneProbe"}], "children": [{"name": "part", "components": [{"type": "SceneProbe"}]}]})" +
                                         objects + "]}");
    ASSERT_EQ(engine->scenes().loadSceneNow("first"), "");
    // Gone as soon as the load returns, with no frame run in between, while the last spare shows
    // that the rest of the scene survived.
    EXPECT_EQ(engine->findPath("track"), nullptr);
    EXPECT_NE(engine->findPath("spare39"), nullptr);
    engine->frame();
    EXPECT_EQ(engine->findPath("track"), nullptr);
}

TEST_F(SceneFiles, BackgroundLoadReportsProgressUntilDone) {
    dir.write("scenes/first.json", R"({"objects": [{"name": "menu"}]})");
    dir.write("scenes/second.json", R"({"objects": [{"name": "race"}]})");
    ASSERT_EQ(engine->scenes().loadSceneNow("first"), "");
    auto op = engine->scenes().loadSceneAsync("second");
    // Asking for the load makes no progress by itself; that takes frames.
    EXPECT_FLOAT_EQ(op->progress, 0.0f);
    float last = 0.0f;
    int n = 0;
    // The limit keeps a load that never finishes from hanging the test. When the load is done the
    // left side ends the loop before n is raised, so n is then the number of frames that ran.
    while (!op->isDone && n++ < 10) {
        engine->frame();
        EXPECT_GE(op->progress, last);
        last = op->progress;
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_GT(n, 1); // it takes more than one frame
    EXPECT_NE(engine->findPath("race"), nullptr);
    EXPECT_EQ(engine->findPath("menu"), nullptr);
}

} // namespace
} // namespace dl

namespace dl {
namespace {

// A scene read ahead (while a window opens) builds as one read on the spot,
// nested prefabs and errors alike, and only for the path it was read for.
TEST_F(SceneFiles, APrefetchedSceneBuildsAsOneReadThen) {
    // The prefab contains another prefab, so a scene that uses it needs files two levels deep.
    dir.write("prefabs/pair.json", R"({"name": "pair", "children": [{"prefab": "coin", "name": "left"}]})");
    // Cut off in the middle of the object, so it is not valid JSON and any scene that uses it must
    // fail.
    dir.write("prefabs/broken.json", R"({"name": "broken", )");
    dir.write("scenes/first.json", R"({"objects": [{"prefab": "pair", "name": "p"}, {"prefab": "coin", "name": "c"}]})");
    dir.write("scenes/bad.json", R"({"objects": [{"prefab": "broken"}]})");
    const std::string assets = dir.path().string();
    SceneLoader loader(*engine, assets);
    // Boils a result down to one string, the error followed by "|name:component count" for each
    // object, so two builds can be compared at once.
    auto summary = [](const SceneLoader::Result& r) {
        std::string s = r.error;
        for (const auto& o : r.objects) s += "|" + o->name() + ":" + std::to_string(o->components().size());
        return s;
    };
    for (const char* scene : {"first", "bad"}) {
        SCOPED_TRACE(scene);
        const std::string path = assets + "/scenes/" + scene + ".json";
        // Built before this path is read ahead, as the yardstick for the two builds that follow.
        const std::string plain = summary(loader.buildSceneFile(path));
        SceneLoader::prefetch(path, assets);
        EXPECT_EQ(summary(loader.buildSceneFile(path)), plain);
        // Read ahead for another file: this one is read as before, the other waits its turn.
        SceneLoader::prefetch(assets + "/scenes/second.json", assets);
        EXPECT_EQ(summary(loader.buildSceneFile(path)), plain);
    }
    // Equal summaries would also match if both were empty, so these two lines make sure that one
    // scene really gave an error and the other really gave objects.
    EXPECT_NE(summary(loader.buildSceneFile(assets + "/scenes/bad.json")).find("prefab file"), std::string::npos);
    EXPECT_NE(summary(loader.buildSceneFile(assets + "/scenes/first.json")).find("|p:"), std::string::npos);
}

} // namespace
} // namespace dl
