/*
 * Opens the level list in place of the bike preview when the scene starts with backToMode set, and
 * records that in the shared levelSelectionActive flag.
 */
#include "frontend/BackFromMenu.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "frontend/FrontUi.h"
#include "frontend/FrontendShared.h"
#include "profile/RaceSharedState.h"

namespace dl {

void BackFromMenu::start() {
    Engine& e = engine();
    // Read but not cleared here; MainMenuScript::playFtn resets it when a new visit starts.
    if (!e.shared().get<BikeSelectionShared>().backToMode) return;
    front::show(bikeSelectionModel, false);
    front::show(bikeSelectionCanvas, false);
    e.time().timeScale = 1.0f;
    front::show(levelSelection, true);
    e.shared().get<StoreBtnHandlersShared>().levelSelectionActive = true;
}

DL_COMPONENT(BackFromMenu) {
    b.field("bikeSelectionModel", &BackFromMenu::bikeSelectionModel)
        .field("bikeSelectionCanvas", &BackFromMenu::bikeSelectionCanvas)
        .field("levelSelection", &BackFromMenu::levelSelection);
}

} // namespace dl
