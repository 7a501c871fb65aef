#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// A spent missile lying on the road: gone with its explosion 0.25 s after
// the player has passed it.
class MissleDestroy : public Component {
public:
    static constexpr float kDelay = 0.25f;
    Ref<GameObject> explosionEffect;

    void start() override;
    void update() override;

private:
    bool scheduled_ = false;
};

} // namespace dl
