#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dl {

class Text;

// Keeps a counter label on screens that have no owner writing it (the level
// list's wallet): shows the profile integer `profileKey` with thousands separators.
class walletLabel : public Component {
public:
    std::string profileKey = "cash";
    Ref<Text> label;

    // Written as soon as the label exists, so the first frame a screen shows is right.
    void awake() override { update(); }
    void update() override;

private:
    int shown_ = -1;
    bool first_ = true;
};

} // namespace dl
