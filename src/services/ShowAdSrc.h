#pragma once
#include "engine/core/Component.h"

namespace dl {

// An ad-placement marker: each time its panel becomes visible it asks the
// publisher component for an interstitial (the desktop shows none and logs it).
class ShowAdSrc : public Component {
public:
    void onEnable() override;
};

} // namespace dl
