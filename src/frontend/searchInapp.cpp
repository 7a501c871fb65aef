/*
 * Routes the presses of a shop's buttons by the name of the UI object selected at that moment.
 * Product and video presses are passed to components on the "inapp" object, which is looked up
 * again if its references are empty. Coin purchases are settled here against the profile, and in a
 * race they also act on the running game.
 */
#include "frontend/searchInapp.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/UiSystem.h"
#include "frontend/GrantFollowUps.h"
#include "frontend/inAppMenu.h"
#include "profile/ProfileKeys.h"
#include "services/rewardedVideo.h"

namespace dl {

std::string searchInapp::coinKey(const std::string& name) {
    if (name == "boost_coin") return key::boosts;
    if (name == "helmet_coin") return key::helmets;
    if (name == "timer_coin") return key::timers;
    if (name == "shield_coin") return key::shields;
    if (name == "bullet_coin") return key::ammos;
    if (name == "missile_coin") return key::missile;
    return {};
}

void searchInapp::awake() {
    findGrantor();
    if (grant_race::inRace(engine())) {
        // Only a shop in the race looks for the player, first after one second.
        isGamePlay = true;
        invoke("GetPlayer", 1.0f);
    }
}

void searchInapp::findGrantor() {
    // The grantor outlives the scene that made it, so look it up by name.
    inappObject.reset(engine().find("inapp"));
    if (GameObject* o = inappObject.get()) {
        inappScript.reset(o->getComponent<inAppMenu>());
        rewardedVideoScript.reset(o->getComponent<rewardedVideo>());
    }
}

void searchInapp::GetPlayer() {
    player.reset(engine().findWithTag("Player"));
    // Tries again each second until a player exists, since it may appear later than the shop.
    if (!player) invoke("GetPlayer", 1.0f);
}

std::string searchInapp::pressedName() {
    currentBtn.reset(engine().ui().currentSelected());
    return currentBtn ? currentBtn->name() : std::string();
}

void searchInapp::ftn() {
    std::string name = pressedName();
    // The name is taken first, then the grantor is searched for again if it was not there at
    // awake. If it is still absent the press does nothing.
    if (!inappScript) findGrantor();
    if (auto* g = inappScript.get()) g->InappFtn(name);
}

void searchInapp::mediationVideoFtn() {
    std::string name = pressedName();
    if (!rewardedVideoScript) findGrantor();
    if (auto* v = rewardedVideoScript.get()) v->rewardedVideoFtn(name);
}

void searchInapp::purchaseWithCoins(int info) {
    std::string name = pressedName();
    std::string k = coinKey(name);
    // A button outside the table is turned away before any cash is touched.
    if (k.empty()) return;
    Preferences& p = engine().prefs();
    // A balance of exactly 500 is enough and leaves 0; 499 is refused.
    if (p.getInt(key::cash) < kCoinPrice) return;
    prefName = k;
    // The price is taken and flushed before the goods are added, so the two changes are written in
    // that order.
    p.setInt(key::cash, p.getInt(key::cash) - kCoinPrice);
    p.flush();
    // The info argument is the amount bought: 3 held and an info of 5 make 8.
    p.setInt(k, p.getInt(k) + info);
    p.flush();
    // Outside a race the profile change is the whole purchase; what follows only affects the
    // running game.
    if (!isGamePlay) return;
    Engine& e = engine();
    if (name == "boost_coin") {
        grant_race::fillBoostBar(e);
        grant_race::closeBundle(e);
    } else if (name == "helmet_coin") {
        grant_race::revive(e);
    } else if (name == "timer_coin") {
        grant_race::fillTimerBar(e);
        grant_race::closeTimerBundle(e);
    } else {
        // Shields, bullets and missiles have no bar to fill here, so only the bundle panel is
        // closed.
        grant_race::closeBundle(e);
    }
}

DL_COMPONENT(searchInapp) {
    b.field("currentBtn", &searchInapp::currentBtn)
        .field("inappObject", &searchInapp::inappObject)
        .field("inappScript", &searchInapp::inappScript)
        .field("rewardedVideoScript", &searchInapp::rewardedVideoScript)
        .field("isGamePlay", &searchInapp::isGamePlay)
        .field("player", &searchInapp::player)
        .field("prefName", &searchInapp::prefName)
        .op("ftn", &searchInapp::ftn)
        .op("mediationVideoFtn", &searchInapp::mediationVideoFtn)
        .op("purchaseWithCoins", &searchInapp::purchaseWithCoins)
        .op("GetPlayer", &searchInapp::GetPlayer);
}

} // namespace dl
