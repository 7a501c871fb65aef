#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// Switches an object on 1.25 s after the start step (a delayed entrance).
class activate : public Component {
public:
    Ref<GameObject> biker3;
    void start() override { invoke("startBike", 1.25f); }
    void startBike();
};

} // namespace dl
