#pragma once
#include "engine/core/Component.h"

namespace dl {

// The crackle of a burning object, silent when the player turned sound off.
class fireSound : public Component {
public:
    void start() override;
};

} // namespace dl
