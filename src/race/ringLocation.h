#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

// A per-level marker that moves under the level's anchor each time it is enabled.
class ringLocation : public Component {
public:
    std::vector<Ref<GameObject>> levels;

    void onEnable() override;
};

} // namespace dl
