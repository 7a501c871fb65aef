#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace dl {

// A fixed intro for a display bike: accelerate, a burst of nitro, then a drift with smoke.
class playerStartAnimation : public Component {
public:
    std::string accelerate = "accelerate";
    std::string drift = "drift";
    Ref<GameObject> nitro, smoke, skid;

    void start() override;

    void driftNow();
    void driftOver();

private:
    Routine intro();
};

} // namespace dl
