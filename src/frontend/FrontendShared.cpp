/*
 * Binds the front end's shared flags and values to named groups, which components reach through
 * engine().shared(). Because a group is not owned by one component, every mission map object sees
 * the same click flags, and the menu's quit state is visible outside the menu.
 */
#include "frontend/FrontendShared.h"

namespace dl {

// BackFromMenu raises levelSelectionActive and MainMenuScript::playFtn clears it.
DL_SHARED_GROUP(StoreBtnHandlersShared, "storeBtnHandlers") {
    b.field("levelSelectionActive", &StoreBtnHandlersShared::levelSelectionActive)
        .field("lastSelectedBike", &StoreBtnHandlersShared::lastSelectedBike)
        .field("lastSelectedValue", &StoreBtnHandlersShared::lastSelectedValue)
        .field("lastSelectedBat", &StoreBtnHandlersShared::lastSelectedBat)
        .field("lastSelectedPistol", &StoreBtnHandlersShared::lastSelectedPistol);
}

DL_SHARED_GROUP(MainMenuScriptShared, "MainMenuScript") {
    b.field("QuitMenu", &MainMenuScriptShared::QuitMenu)
        .field("bonusGiven", &MainMenuScriptShared::bonusGiven)
        .field("insufficientTicket", &MainMenuScriptShared::insufficientTicket);
}

// Each LevelPlanesFuncs::start sets all three back to false, so they begin fresh with the map.
DL_SHARED_GROUP(LevelPlanesFuncsShared, "LevelPlanesFuncs") {
    b.field("playBtnClicked", &LevelPlanesFuncsShared::playBtnClicked)
        .field("clickeallowed", &LevelPlanesFuncsShared::clickeallowed)
        .field("isPlayClicked", &LevelPlanesFuncsShared::isPlayClicked);
}

DL_SHARED_GROUP(MenuBike2Shared, "menuBike2") { b.field("count", &MenuBike2Shared::count); }

DL_SHARED_GROUP(ChangeQuitIconShared, "changeQuitIcon") {
    b.field("deltaTime", &ChangeQuitIconShared::deltaTime).field("_lastframetime", &ChangeQuitIconShared::_lastframetime);
}

DL_SHARED_GROUP(SceneNoDisObjShared, "SceneNoDisObj") { b.field("instance", &SceneNoDisObjShared::instance); }

} // namespace dl
