#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// A camera circling a subject: faces it, slides to its right, pitched 30.5 degrees.
class rotateAround : public Component {
public:
    Ref<GameObject> targetObj;
    int speed = 5;
    void fixedUpdate() override;
};

} // namespace dl
