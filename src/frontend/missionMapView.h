#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace dl {

// Switches the level list to the mission map and back: the 3D map (its
// places carry LevelPlanesFuncs) is live only while it is shown, and the main
// camera looks down on it from `overview`, restored on the way back.
class missionMapView : public Component {
public:
    Ref<GameObject> map;     // the object named "Map" with its places
    Ref<GameObject> mapUi;   // the map's buttons and mission panels
    Ref<GameObject> listUi;  // the level list's own content
    Ref<GameObject> canvasMain, canvasBackup, canvasPlayBtn, spinner;
    Vec3 overview{0.0f};
    Vec3 overviewRotation{58.0f, 0.0f, 0.0f};
    bool isOpen = false;

    void start() override;
    void open();
    void close();

private:
    Vec3 homePosition_{0.0f};
    Quat homeRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace dl
