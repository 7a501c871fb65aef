#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// A plain follow camera: `distance` behind its target along the target's
// forward direction, looking at it. Without a target set in the scene it
// follows the object named "CamHelper".
class missionCamera : public Component {
public:
    Ref<GameObject> target;
    int distance = 6;

    void start() override;
    void lateUpdate() override;
};

} // namespace dl
