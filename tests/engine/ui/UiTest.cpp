/*
 * Tests the user interface from scene file to result. The helper functions put together a scene as
 * JSON, and the fixture writes it to disk, loads it into a fresh engine and runs one frame. Tests
 * then feed touches or a pointer through the engine's beforeFrame hook, since input takes effect
 * when the next frame runs. Outcomes are read from the counters of a UiProbe that the scene's
 * bindings call, from the state of the UI components, or from the list of items to be drawn.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/SimScript.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UiSystem.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

using nlohmann::json;

// Counts what the UI sends it.
class UiProbe : public Component {
  public:
    // Raised by hit and by hideHud, so it counts clicks whichever of the two is bound.
    int hits = 0;
    int changes = 0;
    // Pointer events arrive by overridden methods, not by bindings, so downs and ups only move on
    // a probe that sits on the object receiving the press.
    int downs = 0;
    int ups = 0;
    std::string label; // drawn with guiLabel while not empty
    void hit() { ++hits; }
    void changed() { ++changes; }
    // Runs inside the dispatch of a click and switches off the canvas that holds the clicked
    // button. The scene must have a root called "hud", because the lookup is used without a check.
    void hideHud() {
        ++hits;
        engine().findPath("hud")->setActive(false);
    }
    void onPointerDown(const PointerEvent&) override { ++downs; }
    void onPointerUp(const PointerEvent&) override { ++ups; }
    // Submits the label anew at every call, which is why clearing the text is enough to make it
    // vanish. The render list test checks the x of 10 and the size of 18.
    void onGUI() override {
        if (!label.empty()) guiLabel(engine(), Rect{10, 20, 300, 40}, label, 18.0f, Color(1, 1, 0, 1));
    }
};

// Scene bindings call the probe by these operation names. The label is the only member a scene
// file can set.
DL_COMPONENT(UiProbe) {
    b.field("label", &UiProbe::label)
        .op("hit", &UiProbe::hit)
        .op("changed", &UiProbe::changed)
        .op("hideHud", &UiProbe::hideHud);
}

using Objects = std::vector<json>;

// The fields come as JSON text and the result always has a "fields" object, so callers such as
// canvas can add entries to it afterwards.
json comp(const char* type, const char* fields = "{}") {
    return {{"type", type}, {"fields", json::parse(fields)}};
}

// Anchors are fractions of the parent and offsets are added in reference pixels, with y growing
// downwards. On a 1280 wide screen, anchor 0.5 with offsets -100 and 100 gives a left edge at 640
// - 100 = 540 and a width of 200. With the offsets left out, the rectangle follows the anchors
// exactly.
json uirect(float ax0, float ay0, float ax1, float ay1, float ox0 = 0, float oy0 = 0, float ox1 = 0,
            float oy1 = 0) {
    json f;
    f["anchorMin"] = {ax0, ay0};
    f["anchorMax"] = {ax1, ay1};
    f["offsetMin"] = {ox0, oy0};
    f["offsetMax"] = {ox1, oy1};
    return {{"type", "UIRect"}, {"fields", f}};
}

json obj(const char* name, Objects components = {}, Objects children = {}) {
    // An explicit empty array, because empty braces would make a JSON null here, and an object
    // without components would then have no list.
    json o = {{"name", name}, {"components", json::array()}};
    for (auto& c : components)
        o["components"].push_back(c);
    // The key is left out altogether when there are no children.
    if (!children.empty()) {
        o["children"] = json::array();
        for (auto& c : children)
            o["children"].push_back(c);
    }
    return o;
}

// Has no UIRect of its own: the layout table expects a canvas to cover the whole screen.
json canvas(const char* name, Objects children, int sortOrder = 0) {
    json c = comp("Canvas");
    c["fields"]["sortOrder"] = sortOrder;
    return obj(name, {c}, children);
}

// A 200x100 button in the middle of a 1280x720 reference screen, bound to the probe.
json centredButton(const char* extraFields = "{}") {
    json button =
        comp("Button", R"({"onClick": {"target": "probe", "component": "UiProbe", "operation": "hit"}})");
    // Merges key by key, so extra fields are added beside onClick, and an onClick among them would
    // replace the default one.
    button["fields"].update(json::parse(extraFields));
    // The order matters: the Button is component 2, and the test that rebinds the click reaches it
    // by that index.
    return obj("button", {uirect(0.5, 0.5, 0.5, 0.5, -100, -50, 100, 50),
                          comp("Panel", R"({"color": [0.2, 0.4, 0.8, 1]})"), button});
}

class UiScene : public ::testing::Test {
  protected:
    // Makes no engine yet; load does that, since each test brings its own scene and screen size.
    // Nothing that uses the engine or the probe may run before load.
    void SetUp() override { dir.write("scenes/build.json", R"(["ui"])"); }
    // Loads a scene of the given root objects plus the probe.
    void load(Objects objects, int width = 1280, int height = 720) {
        // Added as a root, so "probe" is the path that the bindings in the helpers use.
        objects.push_back(obj("probe", {comp("UiProbe")}));
        json doc = {{"objects", json::array()}};
        for (auto& o : objects)
            doc["objects"].push_back(o);
        dir.write("scenes/ui.json", doc.dump());
        engine = test::makeEngine(dir.path().string());
        // Set before the scene loads and the first frame runs, so the layout is worked out for the
        // wanted size from the start.
        engine->setScreenSize(width, height);
        ASSERT_EQ(engine->scenes().loadSceneNow("ui"), "");
        engine->frame(); // starts everything
        probe = engine->findPath("probe")->getComponent<UiProbe>();
    }
    // A touch in top-left pixels, as the engine stores it (bottom-left origin).
    void touch(int id, TouchPhase phase, Vec2 topLeft) {
        // Flips y only: on a 720 high screen, a point 600 from the top is stored as 120 from the
        // bottom.
        engine->input().addTouch(
            Touch{id, phase, Vec2(topLeft.x, float(engine->screenHeight()) - topLeft.y)});
    }
    // Presses at `down`, moves to `up` and lets go there, one frame each.
    void tap(Vec2 down, Vec2 up) {
        engine->beforeFrame = [&](Engine&) { touch(1, TouchPhase::Began, down); };
        engine->frame();
        engine->beforeFrame = [&](Engine&) { touch(1, TouchPhase::Moved, up); };
        engine->frame();
        engine->beforeFrame = [&](Engine&) { touch(1, TouchPhase::Ended, up); };
        engine->frame();
        // The hooks capture this function's parameters by reference, so none may stay behind once
        // it returns. The frame after this one runs without input.
        engine->beforeFrame = nullptr;
        engine->frame();
    }
    // A path that has no rectangle fails the test and is named in the message.
    Rect rect(const std::string& path) {
        Rect r;
        EXPECT_TRUE(engine->ui().rectOf(engine->findPath(path), r)) << path;
        return r;
    }
    test::TempDir dir;
    std::unique_ptr<Engine> engine;
    // Points into the scene that load last brought in and belongs to the engine; it is null until
    // then.
    UiProbe* probe = nullptr;
};

// Allows a hundredth of a pixel for rounding in the scaling, and names the path in each failure.
void expectRect(const Rect& r, const Rect& want, const std::string& what) {
    EXPECT_NEAR(r.x, want.x, 0.01f) << what;
    EXPECT_NEAR(r.y, want.y, 0.01f) << what;
    EXPECT_NEAR(r.w, want.w, 0.01f) << what;
    EXPECT_NEAR(r.h, want.h, 0.01f) << what;
}

// ---------------------------------------------------------------- layout

struct LayoutCase {
    const char* path;
    int width, height;
    Rect want;
};

class UiLayout : public UiScene, public ::testing::WithParamInterface<LayoutCase> {};

// One scene is laid out at several screen sizes, and each case checks one object in it.
TEST_P(UiLayout, AnchorsFollowTheParentAndOffsetsTheScreenHeight) {
    // The left child takes half of the box by its anchors, and fill has no UIRect at all.
    json box = obj("box", {uirect(0.5, 0.5, 0.5, 0.5, -100, -50, 100, 50)},
                   {obj("left", {uirect(0, 0, 0.5, 1)}), obj("fill")});
    // Anchored to both sides, so it stretches: 1280 less 10 on either side is 1260 wide, and the
    // offsets 10 to 60 make it 50 high.
    json bar = obj("bar", {uirect(0, 0, 1, 0, 10, 10, -10, 60)});
    json corner = obj("corner", {uirect(1, 1, 1, 1, -160, -160, 0, 0)});
    load({canvas("hud", {box, bar, corner})}, GetParam().width, GetParam().height);
    expectRect(rect(GetParam().path), GetParam().want, GetParam().path);
}

// Anchors scale with the parent, offsets with screen height over 720. At 1920x1080 the box starts
// at 960 - 100 * 1.5 = 810 and is 300 wide. At 960x720 the factor is 1, so the corner keeps its
// 160 pixels and starts at 960 - 160 = 800.
INSTANTIATE_TEST_SUITE_P(
    TwoScreens, UiLayout,
    ::testing::Values(
        // At the reference size offsets are pixels.
        LayoutCase{"hud", 1280, 720, {0, 0, 1280, 720}},
        LayoutCase{"hud/box", 1280, 720, {540, 310, 200, 100}},
        LayoutCase{"hud/box/left", 1280, 720, {540, 310, 100, 100}},
        LayoutCase{"hud/box/fill", 1280, 720, {540, 310, 200, 100}}, // no UIRect fills the parent
        LayoutCase{"hud/bar", 1280, 720, {10, 10, 1260, 50}},
        LayoutCase{"hud/corner", 1280, 720, {1120, 560, 160, 160}},
        // A 1920x1080 screen scales offsets by 1.5.
        LayoutCase{"hud", 1920, 1080, {0, 0, 1920, 1080}},
        LayoutCase{"hud/box", 1920, 1080, {810, 465, 300, 150}},
        LayoutCase{"hud/box/left", 1920, 1080, {810, 465, 150, 150}},
        LayoutCase{"hud/bar", 1920, 1080, {15, 15, 1890, 75}},
        LayoutCase{"hud/corner", 1920, 1080, {1680, 840, 240, 240}},
        // A 4:3 window keeps sizes by height and anchors by width.
        LayoutCase{"hud/box", 960, 720, {380, 310, 200, 100}},
        LayoutCase{"hud/corner", 960, 720, {800, 560, 160, 160}}));

TEST_F(UiScene, RenderListDrawsCanvasesInSortOrderThenLabels) {
    // Listed first in the scene but with the higher order, so it must be drawn after the other
    // canvas. File order alone would give the opposite result.
    json top = canvas("top", {obj("red", {comp("Panel", R"({"color": [1, 0, 0, 1]})")})}, 5);
    json under =
        canvas("under",
               {obj("blue", {comp("Panel", R"({"color": [0, 0, 1, 1]})")}),
                obj("words", {comp("Text", R"({"text": "Hello", "fontSize": 30, "alignment": "center",
                                                        "verticalAlignment": "middle"})")})},
               -1);
    load({top, under}, 1920, 1080);
    probe->label = "Out Of Range!!";
    // The label is submitted from onGUI, so a frame has to run after the text is set.
    engine->frame();
    RenderFrame frame;
    engine->ui().buildRenderList(frame);
    // Blue panel, text, red panel, label: the canvas with order -1 comes before the one with 5,
    // and labels come after every canvas.
    ASSERT_EQ(frame.ui.size(), 4u);
    EXPECT_EQ(frame.ui[0].color, Color(0, 0, 1, 1));
    EXPECT_EQ(frame.ui[1].kind, UiItem::Kind::Text);
    EXPECT_EQ(frame.text(frame.ui[1]), "Hello");
    // 30 * 1080 / 720 = 45.
    EXPECT_FLOAT_EQ(frame.ui[1].fontSize, 45.0f); // reference pixels scale with the screen
    EXPECT_EQ(frame.ui[1].align, TextAlign::Center);
    EXPECT_EQ(frame.ui[1].valign, TextVAlign::Middle);
    EXPECT_EQ(frame.ui[2].color, Color(1, 0, 0, 1));
    EXPECT_EQ(frame.text(frame.ui[3]), "Out Of Range!!");
    EXPECT_FLOAT_EQ(frame.ui[3].rect.x, 10.0f); // labels are in screen pixels
    EXPECT_FLOAT_EQ(frame.ui[3].fontSize, 18.0f);

    // A label lasts one frame; an inactive canvas draws nothing.
    probe->label.clear();
    engine->findPath("top")->setActive(false);
    engine->frame();
    // The same frame object is used again, so it is emptied first and the count below covers the
    // second build alone.
    frame.clear();
    engine->ui().buildRenderList(frame);
    // Only the blue panel and its text remain.
    ASSERT_EQ(frame.ui.size(), 2u);
    EXPECT_EQ(frame.ui[0].color, Color(0, 0, 1, 1));
}

TEST_F(UiScene, ImagesCarrySpriteAndFillAndSlidersDrawThreeParts) {
    json image =
        obj("timer", {comp("Image", R"({"sprite": "clock", "fillMethod": "radial", "fillAmount": 0.25})")});
    json slider = obj("volume", {uirect(0, 0, 0, 0, 100, 100, 500, 140),
                                 comp("Slider", R"({"value": 5, "minValue": 0, "maxValue": 10})")});
    load({canvas("hud", {image, slider})});
    RenderFrame frame;
    engine->ui().buildRenderList(frame);
    // One item for the image, then the slider's track, fill and handle, in the order they are
    // drawn.
    ASSERT_EQ(frame.ui.size(), 4u);
    EXPECT_EQ(frame.ui[0].icon, Icon::Clock);
    EXPECT_EQ(frame.ui[0].fill, FillMode::Radial);
    EXPECT_FLOAT_EQ(frame.ui[0].fillAmount, 0.25f);
    const Rect& track = frame.ui[1].rect;
    const Rect& fill = frame.ui[2].rect;
    const Rect& handle = frame.ui[3].rect;
    // Value 5 in the range 0 to 10 is halfway, so the fill covers half of the track and the handle
    // is centred on its middle.
    EXPECT_NEAR(fill.w, track.w * 0.5f, 0.01f);
    EXPECT_EQ(frame.ui[3].icon, Icon::Circle);
    EXPECT_NEAR(handle.x + handle.w / 2, track.x + track.w / 2, 0.01f);
}

// ---------------------------------------------------------------- pointers

struct TapCase {
    const char* name;
    // Measured in pixels from the top left, as tap expects, on the default 1280x720 screen.
    Vec2 down, up;
    bool interactable;
    int clicks;
};

class ButtonTaps : public UiScene, public ::testing::WithParamInterface<TapCase> {};

// A click counts at release, and only if the same touch both began and ended on a button that
// accepts input.
TEST_P(ButtonTaps, ClickNeedsPressAndReleaseOnTheButton) {
    const TapCase& c = GetParam();
    load({canvas("hud", {centredButton(c.interactable ? "{}" : R"({"interactable": false})")})});
    tap(c.down, c.up);
    EXPECT_EQ(probe->hits, c.clicks) << c.name;
}

// The button covers 540 to 740 across and 310 to 410 down. The "edges" row presses and releases
// one pixel inside opposite corners, so it also shows that moving within the button keeps the
// click.
INSTANTIATE_TEST_SUITE_P(Table, ButtonTaps,
                         ::testing::Values(TapCase{"inside", {640, 360}, {645, 365}, true, 1},
                                           TapCase{"edges", {541, 311}, {739, 409}, true, 1},
                                           TapCase{"releasedOutside", {640, 360}, {900, 360}, true, 0},
                                           TapCase{"pressedOutside", {900, 360}, {640, 360}, true, 0},
                                           TapCase{"missed", {100, 100}, {100, 100}, true, 0},
                                           TapCase{"notInteractable", {640, 360}, {640, 360}, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Script touches are given as fractions of the screen. The first, at half and half, is the
// button's centre; the second, at 0.9 * 1280 = 1152 across, is far to the right of it, so only one
// click may count.
TEST_F(UiScene, ASimScriptTouchClicksAButtonHeadless) {
    load({canvas("hud", {centredButton()})});
    SimScript script;
    std::string error;
    ASSERT_TRUE(SimScript::parse(json::parse(R"({"steps": [
        {"at": 0.1, "touch": [0.5, 0.5], "for": 0.1},
        {"at": 0.5, "touch": [0.9, 0.9], "for": 0.1}]})"),
                                 script, error))
        << error;
    engine->beforeFrame = [&](Engine& e) { script.runFrame(e); };
    // Capped at 120 frames, so a script that never ends fails the next check instead of hanging.
    for (int i = 0; i < 120 && !script.finished(); ++i)
        engine->frame();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(probe->hits, 1);
}

struct BlockCase {
    const char* name;
    bool raycastTarget;
    int blockerOrder; // canvas sortOrder of the covering panel; the button's canvas is 0
    int clicks;
};

class Blocking : public UiScene, public ::testing::WithParamInterface<BlockCase> {};

// The tap is the same in every row; only the cover's order and whether it takes pointers change.
TEST_P(Blocking, PanelsOnTopSwallowPointersUnlessTheyAreNotTargets) {
    const BlockCase& c = GetParam();
    // Spans 320 to 960 across and 180 to 540 down, so it covers the whole button.
    json cover = obj(
        "cover", {uirect(0.25, 0.25, 0.75, 0.75),
                  comp("Panel", c.raycastTarget ? R"({"color": [0, 0, 0, 0.5]})"
                                                : R"({"color": [0, 0, 0, 0.5], "raycastTarget": false})")});
    // The covering canvas comes first in the file, so only sortOrder puts it on top.
    load({canvas("overlay", {cover}, c.blockerOrder), canvas("hud", {centredButton()})});
    tap({640, 360}, {640, 360});
    EXPECT_EQ(probe->hits, c.clicks) << c.name;
}

// Each way past the cover has its own row: a cover that is no pointer target lets the tap through
// even from above, and one that is a target does not matter when its canvas lies beneath.
INSTANTIATE_TEST_SUITE_P(Table, Blocking,
                         ::testing::Values(BlockCase{"blocks", true, 1, 0},
                                           BlockCase{"seeThrough", false, 1, 1},
                                           BlockCase{"beneath", true, -1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiScene, PressesOnAButtonsChildrenReachTheButtonAndItsComponents) {
    json button = centredButton();
    // A second probe, on the button itself, to receive the raw pointer events. The onClick binding
    // still goes to the probe at the root.
    button["components"].push_back(comp("UiProbe"));
    // The children have no UIRect and so fill the button, which puts them under the finger in
    // front of it.
    button["children"] = {obj("icon", {comp("Panel", R"({"sprite": "coin"})")}),
                          obj("caption", {comp("Text", R"({"text": "Go"})")})};
    load({canvas("hud", {button})});
    auto* onButton = engine->findPath("hud/button")->getComponent<UiProbe>();
    engine->beforeFrame = [&](Engine&) { touch(3, TouchPhase::Began, {640, 360}); };
    engine->frame();
    EXPECT_EQ(onButton->downs, 1);
    EXPECT_TRUE(engine->findPath("hud/button")->getComponent<Button>()->pressed);
    engine->beforeFrame = [&](Engine&) { touch(3, TouchPhase::Ended, {640, 360}); };
    engine->frame();
    EXPECT_EQ(onButton->ups, 1);
    // The click went to the root probe, while the press and release went to the one on the button.
    EXPECT_EQ(probe->hits, 1);
    EXPECT_FALSE(engine->findPath("hud/button")->getComponent<Button>()->pressed);
}

TEST_F(UiScene, AClickThatHidesTheUiEndsTheFrameSafely) {
    // The click handler switches the whole canvas off in the middle of dispatch,
    // while a second finger lands on the same button in the same frame.
    json button = centredButton();
    // Component 2 is the Button, by the order in centredButton. Only the operation changes; the
    // target is still the root probe, which stays active when the canvas goes.
    button["components"][2]["fields"]["onClick"]["operation"] = "hideHud";
    load({canvas("hud", {button})});
    engine->beforeFrame = [&](Engine&) { touch(1, TouchPhase::Began, {640, 360}); };
    engine->frame();
    engine->beforeFrame = [&](Engine&) {
        touch(1, TouchPhase::Ended, {640, 360});
        touch(2, TouchPhase::Began, {640, 360});
    };
    engine->frame();
    EXPECT_EQ(probe->hits, 1);
    EXPECT_FALSE(engine->findPath("hud")->activeSelf());
    // The second finger lifts where the button used to be, and that must not count as a click.
    engine->beforeFrame = [&](Engine&) { touch(2, TouchPhase::Ended, {640, 360}); };
    engine->frame();
    EXPECT_EQ(probe->hits, 1);
    RenderFrame frame;
    engine->ui().buildRenderList(frame);
    EXPECT_TRUE(frame.ui.empty());
}

TEST_F(UiScene, SliderFollowsTheFingerAndReportsChanges) {
    json slider = obj("volume", {uirect(0, 0, 0, 0, 100, 100, 500, 140),
                                 comp("Slider", R"({"minValue": 0, "maxValue": 10, "onValueChanged":
                                                    {"target": "probe", "component": "UiProbe", "operation": "changed"}})")});
    load({canvas("hud", {slider})});
    auto* s = engine->findPath("hud/volume")->getComponent<Slider>();
    // Worked out by the slider itself from its 400 by 40 rectangle, so the test need not know how
    // the track is inset.
    Rect track = Slider::trackRect(Rect{100, 100, 400, 40});
    // Three quarters along a range of 0 to 10 gives 7.5.
    engine->beforeFrame = [&](Engine&) { touch(1, TouchPhase::Began, {track.x + track.w * 0.75f, 120}); };
    engine->frame();
    EXPECT_NEAR(s->value, 7.5f, 1e-4);
    EXPECT_EQ(probe->changes, 1);
    // Dragging past the end clamps; staying still reports nothing more.
    engine->beforeFrame = [&](Engine&) { touch(1, TouchPhase::Moved, {900, 300}); };
    engine->frame();
    engine->beforeFrame = nullptr;
    engine->frame();
    EXPECT_FLOAT_EQ(s->value, 10.0f);
    // One change from the press and one from the drag. The frame without input adds none.
    EXPECT_EQ(probe->changes, 2);
    // Code that sets the value does not report it.
    s->setValue(3.0f);
    engine->frame();
    EXPECT_EQ(probe->changes, 2);
}

TEST_F(UiScene, HoldButtonsHoldWhileTouchedAndCombineWithOtherSources) {
    // Builds a button over the lower half of the screen between two fractions of the width. On
    // 1280x720 the left one spans 0 to 320 and the right one 960 to 1280, both from 360 down, so
    // the touches at (100, 600) and (1200, 600) land on them.
    auto hold = [](const char* name, const char* button, float x0, float x1) {
        json h = comp("HoldButton");
        h["fields"]["buttonName"] = button;
        return obj(name, {uirect(x0, 0.5, x1, 1), comp("Panel"), h});
    };
    load({canvas("kit", {hold("left", "LeftButton", 0, 0.25), hold("right", "RightButton", 0.75, 1)})});
    Input& in = engine->input();
    // Gives the input to a single frame and clears the hook, so later plain frames do not repeat
    // the touch. The hook keeps its own copy of the function.
    auto frameWith = [&](std::function<void()> f) {
        engine->beforeFrame = [f](Engine&) { f(); };
        engine->frame();
        engine->beforeFrame = nullptr;
    };
    frameWith([&] { touch(7, TouchPhase::Began, {100, 600}); });
    EXPECT_TRUE(in.holdButton("LeftButton"));
    EXPECT_TRUE(in.holdButton("LeftButton", HoldSource::Screen));
    EXPECT_FALSE(in.holdButton("RightButton"));
    EXPECT_TRUE(engine->findPath("kit/left")->getComponent<HoldButton>()->held());
    engine->frame(); // a finger that stays keeps holding
    EXPECT_TRUE(in.holdButton("LeftButton"));
    // Sliding across to the other button moves the hold with it.
    frameWith([&] { touch(7, TouchPhase::Moved, {1200, 600}); });
    EXPECT_FALSE(in.holdButton("LeftButton"));
    EXPECT_TRUE(in.holdButton("RightButton"));
    // A script holding the same button keeps it held after the finger goes.
    in.setHoldButton("RightButton", true);
    frameWith([&] { touch(7, TouchPhase::Ended, {1200, 600}); });
    engine->frame();
    // The screen has let go, but the call without a source still reports the hold, because the
    // script's own hold remains.
    EXPECT_FALSE(in.holdButton("RightButton", HoldSource::Screen));
    EXPECT_TRUE(in.holdButton("RightButton"));
    in.setHoldButton("RightButton", false);
    EXPECT_FALSE(in.holdButton("RightButton"));
    // A hidden hold button lets go.
    frameWith([&] { touch(8, TouchPhase::Began, {100, 600}); });
    EXPECT_TRUE(in.holdButton("LeftButton"));
    // Finger 8 has not been lifted, so the hold can only end because the button is hidden.
    engine->findPath("kit/left")->setActive(false);
    engine->frame();
    EXPECT_FALSE(in.holdButton("LeftButton"));
}

TEST_F(UiScene, AClickThatIsPressedAndReleasedInOneFrameStillCounts) {
    // The mouse reports both edges between two frames; the engine spreads them over two.
    load({canvas("hud", {centredButton()})});
    engine->beforeFrame = [&](Engine& e) {
        e.input().setPointer(true, Vec2(640, 360));
        e.input().setPointer(false, Vec2(640, 360));
    };
    engine->frame();
    engine->beforeFrame = nullptr;
    // The hook is cleared first, so these frames add no new edges and only give the stored release
    // time to arrive.
    engine->frame();
    engine->frame();
    EXPECT_EQ(probe->hits, 1);
}

TEST_F(UiScene, HoverHighlightsAndHitTestNamesTheReceiver) {
    json button = centredButton();
    button["children"] = {obj("icon", {comp("Panel")})};
    load({canvas("hud", {button})});
    // The icon fills the button and lies in front, yet the answer is the button, the object that
    // would receive the press.
    EXPECT_EQ(engine->ui().hitTest(Vec2(640, 360)), engine->findPath("hud/button"));
    EXPECT_EQ(engine->ui().hitTest(Vec2(10, 10)), nullptr);
    // Reports a position without a press, so the button highlights but does not click.
    engine->beforeFrame = [&](Engine& e) { e.input().setPointerHover(true, Vec2(640, 360)); };
    engine->frame();
    auto* b = engine->findPath("hud/button")->getComponent<Button>();
    EXPECT_TRUE(b->highlighted);
    EXPECT_EQ(b->tint(), b->highlightedColor);
    engine->beforeFrame = [&](Engine& e) { e.input().setPointerHover(false, Vec2(0, 0)); };
    engine->frame();
    EXPECT_FALSE(b->highlighted);
}

// Keyboard and controller screens never have a pointer; what a hit test says
// must still follow the screen, whatever changed and when.
TEST_F(UiScene, WithoutAPointerHitTestsFollowTheScreen) {
    // Starts switched off on the higher canvas, so the button is free at first and covered once
    // this is opened.
    json cover = obj("cover", {uirect(0.25, 0.25, 0.75, 0.75), comp("Panel")});
    cover["active"] = false;
    load({canvas("hud", {centredButton()}), canvas("overlay", {cover}, 1)});
    // The test only means something without a pointer, so it stops here if the engine reports one.
    ASSERT_FALSE(engine->input().pointerPresent());
    GameObject* button = engine->findPath("hud/button");
    GameObject* coverObj = engine->findPath("overlay/cover");
    EXPECT_EQ(engine->ui().hitTest(Vec2(640, 360)), button) << "first frame";
    // No frame runs between this change and the hit test, so the test has to take the new state
    // into account at once.
    coverObj->setActive(true);
    EXPECT_EQ(engine->ui().hitTest(Vec2(640, 360)), coverObj) << "a panel opened in this frame covers it";
    coverObj->setActive(false);
    EXPECT_EQ(engine->ui().hitTest(Vec2(640, 360)), button) << "closed again";
    // Relative to the centre at (640, 360), these offsets move the button to the top left corner,
    // 0 to 200 across and 0 to 100 down, with (100, 50) in its middle.
    button->getComponent<UIRect>()->offsetMin = Vec2(-640, -360);
    button->getComponent<UIRect>()->offsetMax = Vec2(-440, -260);
    engine->frame();
    EXPECT_EQ(engine->ui().hitTest(Vec2(100, 50)), button) << "moved, seen the next frame";
    EXPECT_EQ(engine->ui().hitTest(Vec2(640, 360)), nullptr) << "no longer where it was";
    // Button and Panel are both switched off while the object itself stays active, so the hit test
    // has to respect the state of components as well as that of objects.
    button->getComponent<Button>()->setEnabled(false);
    button->getComponent<Panel>()->setEnabled(false);
    EXPECT_EQ(engine->ui().hitTest(Vec2(100, 50)), nullptr) << "switched off in this frame";
    engine->findPath("hud")->setActive(false);
    engine->frame();
    EXPECT_EQ(engine->ui().hitTest(Vec2(100, 50)), nullptr) << "canvas hidden";
}

} // namespace
} // namespace dl
