#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SharedState.h"

namespace dl {

// The analytics sink: one long-lived object turning a few game events into
// named custom events ("5.1.03", "5.1.03Play", "5.1.03" + an item text).
// The level and tutorial events record nothing.
class GameAnalytics : public Component {
public:
    std::string versionCode = "5.1.03";

    void awake() override;
    void start() override;

    void PlayGameEvent();
    void SelectedItemEvent(const std::string& item);
    void ModeSelectionEvent(const std::string& mode);
    void LevelStartEvent(int) {}
    void LevelCompleteEvent(int) {}
    void LevelFailedEvent(int) {}
    void TutorialStartEvent() {}
    void TutorialSkipEvent() {}
    void TutorialCompleteEvent() {}
    void TutorialStepsEvent() {}

    // The live sink of this game, or null.
    static GameAnalytics* instance(Engine& engine);

private:
    void send(const std::string& name);
    bool duplicate_ = false;
};

struct GameAnalyticsShared : SharedGroup {
    Ref<Component> instance;
};

} // namespace dl
