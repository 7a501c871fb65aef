#pragma once
#include "engine/core/Component.h"

namespace dl {

// Steps the game's TimerMgr once every frame, in scaled time.
class TimerRunCode : public Component {
public:
    void update() override;
};

} // namespace dl
