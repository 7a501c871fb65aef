#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// A group of gangsters, switched off once it is 10 behind the player.
class gangster_hide : public Component {
public:
    Ref<GameObject> player;
    void start() override;
    void update() override;
};

} // namespace dl
