/*
 * Taps through the menus around a race by finding buttons by name and sending touches at their
 * centres. Each frame first carries on the touch in progress, then, once a pause has run out,
 * picks the next tap from the active scene's name. A tap that finds no button changes no state, so
 * it is tried again on the next frame.
 */
#include "app/FrontAutopilot.h"

#include "engine/runtime/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/core/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/core/SharedState.h"
#include "engine/ui/UiSystem.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"

namespace dl {

namespace {
// A pause between taps, as a person looks before pressing the next thing.
constexpr int kLook = 20;
} // namespace

void FrontAutopilot::releaseTouch(Engine& engine) {
    if (touchFrames_ <= 0) return;
    Input& in = engine.input();
    in.clearTouches();
    Touch t;
    t.id = kTouchId;
    t.position = touchAt_;
    // A tap sets the count to 2, so the next frame sends Stationary (1 left) and the one after it
    // Ended (0 left).
    t.phase = --touchFrames_ > 0 ? TouchPhase::Stationary : TouchPhase::Ended;
    in.addTouch(t);
}

bool FrontAutopilot::tap(Engine& engine, const char* name) {
    GameObject* button = engine.find(name);
    Rect r;
    if (!button || !engine.ui().rectOf(button, r)) return false;
    // Flips y, as touches count from the bottom: on a 1000-high screen, a button at y 100 with
    // height 50 is touched at 875.
    touchAt_ = Vec2(r.x + r.w * 0.5f, float(engine.screenHeight()) - (r.y + r.h * 0.5f));
    Touch t;
    t.id = kTouchId;
    t.phase = TouchPhase::Began;
    t.position = touchAt_;
    engine.input().addTouch(t);
    touchFrames_ = 2;
    wait_ = kLook;
    return true;
}

void FrontAutopilot::garage(Engine& engine) {
    GameObject* list = engine.find("levelselection");
    if (list) {
        if (raced_) {
            finished_ = true;
            return;
        }
        // The newest open level: the highest N whose key reads "true".
        int newest = 1;
        // Gaps don't stop the search: with 1, 2 and 5 open it gives 5.
        for (int n = 1; n <= 16; ++n)
            if (isTrue(engine.prefs(), levelUnlockedKey(n))) newest = n;
        std::string button = "level" + std::to_string(newest);
        if (level_ != newest) {
            if (tap(engine, button.c_str())) level_ = newest;
            return;
        }
        tap(engine, "levelPlayButton");
        return;
    }
    if (tap(engine, "startRaceButton")) return;
    tap(engine, "nextButton");
}

void FrontAutopilot::frame(Engine& engine) {
    releaseTouch(engine);
    // The pause counts down only once the touch has ended, because the test before it returns
    // first.
    if (finished_ || touchFrames_ > 0 || --wait_ > 0) return;
    const std::string& scene = engine.scenes().activeSceneName();
    if (scene == "consent") {
        tap(engine, "acceptButton");
    } else if (scene == "mainMenu3") {
        tap(engine, "playButton");
    } else if (scene == "bikeSelectLevel 2") {
        garage(engine);
    } else if (scene == "desert") {
        raced_ = true;
        const std::string& mode = engine.shared().get<EndlessmodeGraphicsShared>().gameMode;
        if (mode == game_mode::LevelComplete || mode == game_mode::GameOver) {
            if (raceResult_.empty()) raceResult_ = mode;
            // The level-complete screen may first ask for a rating; its "no" leads on.
            if (!tap(engine, "next") && !tap(engine, "menu")) tap(engine, "noRate");
        }
    }
}

} // namespace dl
