#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace dl {

// A group of gangsters, switched off once it is 10 behind the player.
class gangster_hide : public Component {
public:
    Ref<GameObject> player;
    void start() override;
    void update() override;
};

} // namespace dl
