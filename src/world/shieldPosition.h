#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// Keeps an effect on the bike after each frame's movement: the shield (and
// the magnet's glow) at the bike's position; the object named "coin collect
// Effect" keeps its own x and takes the bike's height and z.
class shieldPosition : public Component {
public:
    Ref<GameObject> bike;
    bool isCoins = false;

    void start() override;
    void lateUpdate() override;
};

} // namespace dl
