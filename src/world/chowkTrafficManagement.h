#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// Puts the crossroad cars' holders on the crossroads when the scene is
// created: each takes a random one of the crossroads still free, so no two
// holders ever share a crossroad.
class chowkTrafficManagement : public Component {
public:
    static constexpr int kCrossroads = 16;
    static const float kCrossroadZ[kCrossroads];

    std::vector<float> Zpos;
    std::vector<Ref<GameObject>> hurdles;
    int totalPosition = kCrossroads;

    void awake() override { SetzPosition(); }
    void SetzPosition();
    void placeHurdles();
};

} // namespace dl
