#pragma once
// Class-level fields of the front-end classes, one group per owning class,
// kept across scene loads like the race's (profile/RaceSharedState.h).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SharedState.h"

namespace dl {

// Owner storeBtnHandlers (garage).
struct StoreBtnHandlersShared : SharedGroup {
    bool levelSelectionActive = false;
    // Price text remembered per garage panel; empty when the choice is owned.
    std::string lastSelectedBike, lastSelectedValue, lastSelectedBat, lastSelectedPistol;
};

// Owner MainMenuScript.
struct MainMenuScriptShared : SharedGroup {
    bool QuitMenu = false;
    bool bonusGiven = false;
    bool insufficientTicket = false;
};

// Owner LevelPlanesFuncs (mission map).
struct LevelPlanesFuncsShared : SharedGroup {
    bool playBtnClicked = false;
    bool clickeallowed = false;
    bool isPlayClicked = false;
};

// Owner menuBike2.
struct MenuBike2Shared : SharedGroup {
    int count = 0;
};

// Owner changeQuitIcon: its real-time clock.
struct ChangeQuitIconShared : SharedGroup {
    float deltaTime = 0.0f;
    float _lastframetime = 0.0f;
};

// Owner SceneNoDisObj: the one live sound-effect player.
struct SceneNoDisObjShared : SharedGroup {
    Ref<Component> instance;
};

} // namespace dl
