/*
 * Sends named events to the analytics service through one surviving component. awake() claims the
 * shared instance or marks itself a duplicate, start() then reports the version, and the event
 * methods prefix their text with that version and go through send().
 */
#include "services/GameAnalytics.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Services.h"

namespace dl {

GameAnalytics* GameAnalytics::instance(Engine& e) {
    // The shared reference holds a plain Component; the cast gives null when it is empty.
    return dynamic_cast<GameAnalytics*>(e.shared().get<GameAnalyticsShared>().instance.get());
}

void GameAnalytics::awake() {
    auto& s = engine().shared().get<GameAnalyticsShared>();
    if (s.instance && s.instance.get() != this) {
        // A menu entered again brings a second copy; the first keeps the events.
        duplicate_ = true;
        engine().destroy(gameObject());
        return;
    }
    s.instance.reset(this);
    // The root is kept because the component may sit on a child object.
    gameObject()->root()->setKeepAcrossLoads(true);
}

void GameAnalytics::start() {
    // A copy rejected in awake() stays silent, so it doesn't send the version event a second time.
    if (!duplicate_) send(versionCode);
}

void GameAnalytics::send(const std::string& name) {
    // Without an analytics service the event is dropped.
    if (auto& a = engine().services().analytics) a->logEvent(name);
}

void GameAnalytics::PlayGameEvent() { send(versionCode + "Play"); }
// No separator is added: "5.1.03" and "Bike" give "5.1.03Bike".
void GameAnalytics::SelectedItemEvent(const std::string& item) { send(versionCode + item); }
void GameAnalytics::ModeSelectionEvent(const std::string& mode) { send(versionCode + mode); }

DL_SHARED_GROUP(GameAnalyticsShared, "GameAnalytics") { b.field("instance", &GameAnalyticsShared::instance); }

DL_COMPONENT(GameAnalytics) {
    using C = GameAnalytics;
    b.field("versionCode", &C::versionCode)
        .op("PlayGameEvent", &C::PlayGameEvent)
        .op("SelectedItemEvent", &C::SelectedItemEvent)
        .op("ModeSelectionEvent", &C::ModeSelectionEvent)
        .op("LevelStartEvent", &C::LevelStartEvent)
        .op("LevelCompleteEvent", &C::LevelCompleteEvent)
        .op("LevelFailedEvent", &C::LevelFailedEvent)
        .op("TutorialStartEvent", &C::TutorialStartEvent)
        .op("TutorialSkipEvent", &C::TutorialSkipEvent)
        .op("TutorialCompleteEvent", &C::TutorialCompleteEvent)
        .op("TutorialStepsEvent", &C::TutorialStepsEvent);
}

} // namespace dl
