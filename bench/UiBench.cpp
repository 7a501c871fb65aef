// UI cost per frame: a busy HUD of 200 widgets laid out, hit-tested and turned
// into the renderer's UI list.
#include <benchmark/benchmark.h>

#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UiSystem.h"

namespace dl {
namespace {

// 40 groups of a panel with an icon image, a text, a button and (every
// fourth) a slider: about 200 objects under two canvases, plus two hold buttons.
void buildHud(Engine& e) {
    for (int c = 0; c < 2; ++c) {
        GameObject* canvas = e.createObject(c ? "popups" : "hud");
        canvas->addComponent<Canvas>()->sortOrder = c;
        for (int i = 0; i < 20; ++i) {
            GameObject* group = e.createObject("group" + std::to_string(i), canvas);
            auto* r = group->addComponent<UIRect>();
            // The integer division gives rows 0 to 3 and the remainder columns 0 to 4, so group 7
            // is anchored at (0.4, 0.25). With both anchors on one point the group does not
            // stretch with its canvas; offsetMax is what gives it an extent.
            r->anchorMin = r->anchorMax = Vec2(float(i % 5) / 5.0f, float(i / 5) / 4.0f);
            r->offsetMax = Vec2(200.0f, 120.0f);
            group->addComponent<Panel>()->color = Color(0.1f, 0.1f, 0.1f, 0.6f);
            GameObject* icon = e.createObject("icon", group);
            icon->addComponent<UIRect>()->anchorMax = Vec2(0.3f, 1.0f);
            icon->addComponent<Image>()->sprite = i % 2 ? "coin" : "helmet";
            GameObject* label = e.createObject("label", group);
            label->addComponent<UIRect>()->anchorMin = Vec2(0.3f, 0.0f);
            label->addComponent<Text>()->text = "Score " + std::to_string(i * 166);
            GameObject* button = e.createObject("button", group);
            button->addComponent<UIRect>()->anchorMin = Vec2(0.5f, 0.6f);
            button->addComponent<Image>()->color = Color(0.9f, 0.5f, 0.1f, 1.0f);
            button->addComponent<Button>();
            // True for i = 0, 4, 8, 12 and 16, so each canvas gets five sliders. Together that
            // makes 2 canvases, 40 groups with 3 children each, 10 sliders and the 2 hold buttons
            // below: 174 objects.
            if (i % 4 == 0) {
                GameObject* slider = e.createObject("slider", group);
                slider->addComponent<UIRect>()->anchorMax = Vec2(1.0f, 0.2f);
                slider->addComponent<Slider>()->value = 0.5f;
            }
        }
    }
    for (int h = 0; h < 2; ++h) {
        // Both hold buttons go under the first canvas, which the loop above has to create before
        // this path can resolve.
        GameObject* hold = e.createObject(h ? "right" : "left", e.findPath("hud"));
        auto* r = hold->addComponent<UIRect>();
        r->anchorMin = Vec2(h ? 0.8f : 0.0f, 0.6f);
        r->anchorMax = Vec2(h ? 1.0f : 0.2f, 1.0f);
        hold->addComponent<Panel>();
        // BM_UiPointerFrame reads the left button's state back under this name.
        hold->addComponent<HoldButton>()->buttonName = h ? "RightButton" : "LeftButton";
    }
}

void BM_UiBuildRenderList(benchmark::State& state) {
    Engine engine(EngineConfig{}, std::make_unique<FixedClock>());
    buildHud(engine);
    // One frame runs ahead of the timed loop, so first-frame work stays out of the measurement.
    engine.frame();
    RenderFrame frame;
    for (auto _ : state) {
        // The same RenderFrame serves every iteration; clearing it keeps the list to a single
        // build, which the items counter after the loop relies on.
        frame.clear();
        engine.ui().buildRenderList(frame);
        benchmark::DoNotOptimize(frame.ui.data());
    }
    state.counters["objects"] = double(engine.ui().nodeCount());
    state.counters["items"] = double(frame.ui.size());
}
BENCHMARK(BM_UiBuildRenderList)->Unit(benchmark::kMicrosecond);

// Two fingers held on the screen: layout, hit tests, hold buttons, button states.
void BM_UiPointerFrame(benchmark::State& state) {
    Engine engine(EngineConfig{}, std::make_unique<FixedClock>());
    buildHud(engine);
    engine.frame();
    Input& in = engine.input();
    // The touches go in once, under distinct ids, and the loop calls neither engine.frame() nor
    // beginFrame(), so processInput() is timed alone.
    in.addTouch(Touch{1, TouchPhase::Stationary, Vec2(100.0f, 100.0f)});
    in.addTouch(Touch{2, TouchPhase::Stationary, Vec2(700.0f, 500.0f)});
    for (auto _ : state)
        engine.ui().processInput();
    benchmark::DoNotOptimize(in.holdButton("LeftButton"));
}
BENCHMARK(BM_UiPointerFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace dl
