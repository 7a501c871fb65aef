/*
 * Swaps the level list for the mission map and back. Opening stores the camera's pose, moves the
 * camera to the overview and exchanges the two sets of UI; closing undoes the pose and that
 * exchange. Both calls are guarded by isOpen, so repeating one does nothing.
 */
#include "frontend/missionMapView.h"

#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "frontend/FrontUi.h"
#include "frontend/FrontendShared.h"

namespace dl {

void missionMapView::start() {
    if (!isOpen) front::show(map, false);
}

void missionMapView::open() {
    if (isOpen) return;
    GameObject* cam = engine().findWithTag("MainCamera");
    // Leaves before isOpen is set, so close() can't restore a pose that was never saved.
    if (!cam) return;
    isOpen = true;
    // The pose has to be read before the camera is moved below; otherwise close() would return to
    // the overview.
    homePosition_ = cam->transform().position();
    homeRotation_ = cam->transform().rotation();
    cam->transform().setPosition(overview);
    cam->transform().setEulerAngles(overviewRotation);
    auto& flags = engine().shared().get<LevelPlanesFuncsShared>();
    // Clears choices left from an earlier visit, so the map opens with no place picked.
    flags.playBtnClicked = flags.clickeallowed = flags.isPlayClicked = false;
    front::show(map, true);
    front::show(mapUi, true);
    front::show(listUi, false);
    for (const Ref<GameObject>* o : {&canvasMain, &canvasBackup, &canvasPlayBtn, &spinner}) front::show(*o, false);
}

void missionMapView::close() {
    if (!isOpen) return;
    isOpen = false;
    engine().shared().get<LevelPlanesFuncsShared>().playBtnClicked = false;
    // The camera is looked up again, and the UI is switched back even if none is found.
    if (GameObject* cam = engine().findWithTag("MainCamera"))
        cam->transform().setPositionAndRotation(homePosition_, homeRotation_);
    front::show(map, false);
    front::show(mapUi, false);
    front::show(listUi, true);
}

DL_COMPONENT(missionMapView) {
    b.field("map", &missionMapView::map)
        .field("mapUi", &missionMapView::mapUi)
        .field("listUi", &missionMapView::listUi)
        .field("canvasMain", &missionMapView::canvasMain)
        .field("canvasBackup", &missionMapView::canvasBackup)
        .field("canvasPlayBtn", &missionMapView::canvasPlayBtn)
        .field("spinner", &missionMapView::spinner)
        .field("overview", &missionMapView::overview)
        .field("overviewRotation", &missionMapView::overviewRotation)
        .field("isOpen", &missionMapView::isOpen)
        .op("open", &missionMapView::open)
        .op("close", &missionMapView::close);
}

} // namespace dl
