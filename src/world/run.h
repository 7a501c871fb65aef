#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class Rotate1;

// A showcase rider's entrance: plays its run clip, then starts the rig's orbit.
class run : public Component {
public:
    std::string race1;
    Ref<Rotate1> rotate_;
    void start() override;
    void startRotation();
};

} // namespace dl
