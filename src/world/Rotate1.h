#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace dl {

// Orbits its object around a point about the world vertical (a showcase camera).
class Rotate1 : public Component {
public:
    Ref<GameObject> Target;
    float RotationFactor = 5.0f;
    void lateUpdate() override;
};

} // namespace dl
