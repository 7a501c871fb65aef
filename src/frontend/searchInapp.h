#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class inAppMenu;
class rewardedVideo;

// A shop's buttons: real-money products go to the grantor, watch-a-video
// offers to the rewarded-video hand-off, coin purchases are paid here. The
// product is named by the pressed button.
class searchInapp : public Component {
public:
    static constexpr int kCoinPrice = 500;

    Ref<GameObject> currentBtn;   // the pressed button (the UI's selection source)
    Ref<GameObject> inappObject;  // the object named "inapp"
    Ref<inAppMenu> inappScript;
    Ref<rewardedVideo> rewardedVideoScript;
    bool isGamePlay = false;      // this shop lives in the race scene
    Ref<GameObject> player;       // the object tagged "Player"
    std::string prefName;         // key chosen by the last coin purchase

    void awake() override;

    void ftn();
    void mediationVideoFtn();
    void purchaseWithCoins(int info);
    void GetPlayer();

    // The profile key a coin-shop button buys, or "" for a name outside the table.
    static std::string coinKey(const std::string& buttonName);

private:
    std::string pressedName();
    void findGrantor();
};

} // namespace dl
