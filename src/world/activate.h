#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace dl {

// Switches an object on 1.25 s after the start step (a delayed entrance).
class activate : public Component {
public:
    Ref<GameObject> biker3;
    void start() override { invoke("startBike", 1.25f); }
    void startBike();
};

} // namespace dl
