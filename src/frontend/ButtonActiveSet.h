#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// The canvas on this object is shown exactly while activeObjFlow is active.
class ButtonActiveSet : public Component {
public:
    Ref<GameObject> activeObjFlow;
    void update() override;
};

} // namespace dl
