#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// Places the ramps along the track: two fixed, the rest on random slots.
// The same for every level.
class rampManagment : public Component {
public:
    static constexpr int kSlots = 25;
    static constexpr int kRandomSlots = 23;

    std::vector<float> Zpos;
    std::vector<Ref<GameObject>> hurdles; // ramps; 0 and 1 are the fixed ones
    Ref<GameObject> hurdlesParent;
    float zPosition = 0.0f;
    int totalPosition = 0;

    void start() override;

    void SetzPosition();
    void placeHurdles();
};

} // namespace dl
