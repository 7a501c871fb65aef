#pragma once
#include "engine/core/Component.h"

namespace dl {

// A crate fragment: flies off with a random push when created.
class brokenCrate : public Component {
public:
    void start() override;
};

} // namespace dl
