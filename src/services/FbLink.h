#pragma once
#include <string>

#include "engine/core/Component.h"

namespace dl {

// Opens another app (on a desktop, its page) when its object starts.
class FbLink : public Component {
public:
    std::string package_name;

    void start() override { openApp(); }
    void openApp();
};

} // namespace dl
