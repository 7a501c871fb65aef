/*
 * Carries a reward from a completed video to the item counts in the profile. rewardedVideoFtn()
 * stores the item name and starts the video, whose callback only raises the GetReward key.
 * payDueReward(), run from update(), sees the key, raises the matching count and, during a race,
 * runs the follow-up for that item. The two halves meet only in the preferences, so the instance
 * that pays need not be the one that made the offer.
 */
#include "services/rewardedVideo.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Advertising.h"
#include "engine/services/Services.h"
#include "frontend/GrantFollowUps.h"
#include "profile/ProfileKeys.h"

namespace dl {

void rewardedVideo::update() { payDueReward(); }

void rewardedVideo::payDueReward() {
    Preferences& p = engine().prefs();
    if (!isTrue(p, key::GetReward)) return;
    // Cleared and saved before paying, so one view pays once.
    setFlag(p, key::GetReward, false);
    p.flush();
    noOfItemPurchased = 1;
    const std::string item = p.getString(key::currentlyPurchasedItem);
    // Matches part of the name, case-sensitively, and the first matching branch below wins: a name
    // with both "helmet" and "boost" pays a helmet.
    auto has = [&item](const char* w) { return item.find(w) != std::string::npos; };
    const std::string* k = nullptr;
    enum class Then { Revive, Close, Timer, Boost } then = Then::Close;
    if (has("helmet")) {
        k = &key::helmets;
        then = Then::Revive;
    } else if (has("shield")) {
        k = &key::shields;
    } else if (has("time")) {
        k = &key::timers;
        noOfItemPurchased = 3;
        then = Then::Timer;
    } else if (has("boost")) {
        k = &key::boosts;
        then = Then::Boost;
    } else if (has("bullets")) {
        k = &key::ammos;
        noOfItemPurchased = 3;
    } else if (has("missile")) {
        k = &key::missile;
        noOfItemPurchased = 2;
    }
    // The due mark is already cleared, so an unknown name is logged once and dropped, not tried
    // again each frame.
    if (!k) {
        log().info("rewarded video for '{}' grants nothing", item);
        return;
    }
    // With 2 timers held, a timer reward stores 2 + 3 = 5.
    p.setInt(*k, p.getInt(*k) + noOfItemPurchased);
    p.flush();
    Engine& e = engine();
    // The new count is already saved, so outside a race the payment is complete here.
    if (!grant_race::inRace(e)) return;
    switch (then) {
    case Then::Revive: grant_race::revive(e); break;
    case Then::Timer:
        timerCollection();
        grant_race::closeTimerBundle(e);
        break;
    case Then::Boost:
        boostCollection();
        grant_race::closeBundle(e);
        break;
    case Then::Close: grant_race::closeBundle(e); break;
    }
}

void rewardedVideo::rewardedVideoFtn(const std::string& itemName) {
    currentItemName = itemName;
    Preferences& p = engine().prefs();
    // Saved before the video starts because payDueReward() reads the name from the preferences,
    // not from currentItemName.
    p.setString(key::currentlyPurchasedItem, itemName);
    p.flush();
    // The provider marks the reward due after a completed view only; the
    // next frame pays it (a break closed early pays nothing).
    if (auto& ad = engine().services().advertising) {
        Engine* e = &engine();
        // Captures the engine pointer instead of this, so the callback does not need the component
        // to still exist; the engine must outlive the video.
        ad->showRewardedVideo(itemName, [e] {
            setFlag(e->prefs(), key::GetReward, true);
            e->prefs().flush();
        });
    }
}

void rewardedVideo::timerCollection() { grant_race::refreshTimerGauge(engine()); }
void rewardedVideo::boostCollection() { grant_race::refreshBoostGauge(engine()); }

DL_COMPONENT(rewardedVideo) {
    b.field("currentItemName", &rewardedVideo::currentItemName)
        .field("noOfItemPurchased", &rewardedVideo::noOfItemPurchased)
        .op("rewardedVideoFtn", &rewardedVideo::rewardedVideoFtn)
        .op("timerCollection", &rewardedVideo::timerCollection)
        .op("boostCollection", &rewardedVideo::boostCollection);
}

} // namespace dl
