#pragma once
#include <string>

#include "engine/services/Advertising.h"

namespace dl {

class Engine;

// The publisher component's advertising side as the game calls it. Reward
// tags are bound here to the game operation that pays them; the component
// runs that operation only after a completed view, and never otherwise.
class AdComponent {
public:
    explicit AdComponent(Engine& engine) : engine_(&engine) {}

    // ["SlowMotion"] -> PhycamViews.SlowMotionCallBack, ["Boost"] ->
    // weaponAI.BoostAdCallBack, ["AddCoin"] -> MainMenuScript.CashAddFunc.
    void ShowRewardedVideoAd(const AdArgs& args);
    void ShowInterstitialAd(const AdArgs& args);
    void PrivacyPolicy(const AdArgs& args);
    void MoreWonderful(const AdArgs& args);
    void ContactCustomerService(const AdArgs& args);

    struct RewardBinding {
        const char* tag;
        const char* component;
        const char* operation;
    };
    // The binding of a tag, or null for a tag nothing pays.
    static const RewardBinding* rewardFor(const std::string& tag);

private:
    Engine* engine_;
};

// The publisher's play-time service.
class AntiaddictionComponent {
public:
    explicit AntiaddictionComponent(Engine& engine) : engine_(&engine) {}
    void ShowLoadingPanel(const AdArgs& args);
    void CanvasLogEnable(const AdArgs& args);

private:
    Engine* engine_;
};

// The component's entry point: the live instances of one running game.
struct GameEntry {
    static AdComponent Ad(Engine& engine) { return AdComponent(engine); }
    static AntiaddictionComponent Antiaddiction(Engine& engine) { return AntiaddictionComponent(engine); }
};

} // namespace dl
