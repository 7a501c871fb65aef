#pragma once
#include <string>

#include "engine/core/Component.h"

namespace dl {

// The watch-a-video offers of the item shop. The offer records the item in
// "currentlyPurchasedItem"; after a completed view the video provider sets
// "GetReward" = "true", and the next frame pays the item once.
class rewardedVideo : public Component {
public:
    std::string currentItemName;
    int noOfItemPurchased = 0;

    void update() override;

    void rewardedVideoFtn(const std::string& itemName);
    void timerCollection();
    void boostCollection();
    // Pays a due reward now (the per-frame step).
    void payDueReward();
};

} // namespace dl
