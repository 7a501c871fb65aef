/*
 * Forwards the game's advertising and play-time calls to the Advertising service, logging the call
 * and doing nothing more when there is none. For a rewarded video the tag is looked up in a fixed
 * table before anything is shown, and when the service runs the callback, payer() finds the
 * component and its operation is called by name.
 */
#include "services/GameEntry.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "profile/RaceSharedState.h"
#include "engine/core/SharedState.h"

namespace dl {

namespace {

// Tag, component type name and operation name. The table is static, so the pointers rewardFor()
// returns stay valid until a reward is paid.
constexpr AdComponent::RewardBinding kRewards[] = {
    {"SlowMotion", "PhycamViews", "SlowMotionCallBack"},
    {"Boost", "weaponAI", "BoostAdCallBack"},
    {"AddCoin", "MainMenuScript", "CashAddFunc"},
};

const std::string* firstString(const AdArgs& args) {
    // get_if gives null if the first argument holds another type, so the caller treats a missing
    // and a mistyped tag alike.
    return args.empty() ? nullptr : std::get_if<std::string>(&args.front());
}

bool firstBool(const AdArgs& args, bool fallback) {
    if (args.empty()) return fallback;
    if (auto* b = std::get_if<bool>(&args.front())) return *b;
    // Integers count as flags too: 0 is false, 2 is true; a string gives the fallback.
    if (auto* i = std::get_if<int>(&args.front())) return *i != 0;
    return fallback;
}

Advertising* component(Engine& e, const char* call, const AdArgs& args) {
    Advertising* ad = e.services().advertising.get();
    if (!ad) log().info("GameEntry.{} {}: no publisher component", call, adArgsText(args));
    return ad;
}

// The live component that pays a reward, found when the view completes
// (the scene may have changed meanwhile).
Component* payer(Engine& e, const AdComponent::RewardBinding& r) {
    // Compared as string_view because == on two const char* would compare addresses. An empty
    // shared reference falls through to the search by type name.
    if (std::string_view(r.component) == "weaponAI")
        if (Component* w = e.shared().get<WeaponAIShared>().instance.get()) return w;
    if (std::string_view(r.component) == "PhycamViews")
        if (Component* p = e.shared().get<PhycamViewsShared>().instance.get()) return p;
    return e.findComponentByTypeName(r.component);
}

} // namespace

const AdComponent::RewardBinding* AdComponent::rewardFor(const std::string& tag) {
    for (const auto& r : kRewards)
        if (tag == r.tag) return &r;
    return nullptr;
}

void AdComponent::ShowRewardedVideoAd(const AdArgs& args) {
    Engine& e = *engine_;
    Advertising* ad = component(e, "Ad.ShowRewardedVideoAd", args);
    if (!ad) return;
    const std::string* tag = firstString(args);
    const RewardBinding* reward = tag ? rewardFor(*tag) : nullptr;
    if (!reward) {
        log().info("GameEntry.Ad.ShowRewardedVideoAd {}: no reward bound to it; nothing shown", adArgsText(args));
        return;
    }
    // Captures the engine and the table entry, not this: GameEntry::Ad() returns a temporary
    // AdComponent, which may be gone when the callback runs.
    ad->showRewardedVideo(*tag, [&e, reward] {
        Component* c = payer(e, *reward);
        // A call that returns false is logged like a missing component.
        if (c && c->call(reward->operation))
            log().info("GameEntry.Ad: reward [{}] paid by {}.{}", reward->tag, reward->component, reward->operation);
        else
            log().info("GameEntry.Ad: reward [{}] has no {} to pay it", reward->tag, reward->component);
    });
}

void AdComponent::ShowInterstitialAd(const AdArgs& args) {
    if (Advertising* ad = component(*engine_, "Ad.ShowInterstitialAd", args)) ad->showInterstitial();
}

void AdComponent::PrivacyPolicy(const AdArgs& args) {
    if (Advertising* ad = component(*engine_, "Ad.PrivacyPolicy", args)) ad->openPrivacyPolicy();
}

void AdComponent::MoreWonderful(const AdArgs& args) {
    if (Advertising* ad = component(*engine_, "Ad.MoreWonderful", args)) ad->openMoreGames();
}

void AdComponent::ContactCustomerService(const AdArgs& args) {
    if (Advertising* ad = component(*engine_, "Ad.ContactCustomerService", args)) ad->openCustomerService();
}

void AntiaddictionComponent::ShowLoadingPanel(const AdArgs& args) {
    if (Advertising* ad = component(*engine_, "Antiaddiction.ShowLoadingPanel", args))
        ad->showLoadingPanel(firstBool(args, false));
}

void AntiaddictionComponent::CanvasLogEnable(const AdArgs& args) {
    if (Advertising* ad = component(*engine_, "Antiaddiction.CanvasLogEnable", args))
        ad->enableCanvasLog(firstBool(args, false));
}

} // namespace dl
