#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// Orbits its object around a point about the world vertical (a showcase camera).
class Rotate1 : public Component {
public:
    Ref<GameObject> Target;
    float RotationFactor = 5.0f;
    void lateUpdate() override;
};

} // namespace dl
