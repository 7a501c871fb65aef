#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// A showcase rider who runs in, then mounts the bike: after the run clip
// the biker goes under the bike and the bike plays "heavyBike".
class runing : public Component {
public:
    Ref<GameObject> biker, bike;
    std::string race1, race;
    void start() override;
    void startRotation();
};

} // namespace dl
