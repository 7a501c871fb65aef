#pragma once
#include "engine/core/Component.h"

namespace dl {

// Scene hook: hides the play-time service's loading panel and log canvas at
// the scene's start, through the advertising component when one is present.
class GameScene : public Component {
public:
    void start() override;
};

} // namespace dl
