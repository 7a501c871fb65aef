/*
 * Drives the menu's account widgets and opens the achievement and leaderboard views. A request for
 * a view first schedules Sign(), then the matching Show_ method, which falls back to a local panel
 * if the service shows nothing itself. Sign() updates the name and buttons and, on success, raises
 * a flag in the shared group through SetPopUp().
 */
#include "services/playservices.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "engine/services/GameServices.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "rewards/RewardUi.h"
#include "services/ravelRunGPSS.h"

namespace dl {

using namespace reward_ui;

void playservices::awake() {
    // An identifier already set on the component wins over the default.
    if (leaderboard.empty()) leaderboard = ravelRunGPSS::leaderboard_share_high_score;
    auto& gs = engine().services().gameServices;
    // signedIn can be true only when gs is set, which is what allows the playerName() call below
    // without another test.
    bool signedIn = gs && gs->isAuthenticated();
    setText(userName, signedIn ? gs->playerName() : std::string());
    show(signInBtn, !signedIn);
    show(signOutBtn, signedIn);
}

void playservices::signInFtn() { invoke("Sign", 0.1f); }

void playservices::Sign() {
    auto& gs = engine().services().gameServices;
    // Both branches write the name and both buttons, so the outcome does not depend on what was
    // shown before.
    if (gs && gs->authenticate()) {
        setText(userName, gs->playerName());
        show(signOutBtn, true);
        show(signInBtn, false);
        SetPopUp();
    } else {
        log().info("Login failed for some reason");
        setText(userName, "");
        show(signInBtn, true);
        show(signOutBtn, false);
    }
}

void playservices::SetPopUp() {
    auto& s = engine().shared().get<PlayservicesShared>();
    // The flag is only raised here; later sign-ins leave it as it is.
    if (!s.setPosition) s.setPosition = true;
}

void playservices::signOutFtn() {
    log().info("Loged out");
    setText(userName, "");
    show(signOutBtn, false);
    show(signInBtn, true);
}

void playservices::showLeaderboardFtn() {
    // Sign() is due after 0.1 s and the view after 1 s, which leaves about 0.9 s between the
    // sign-in attempt and the request for the leaderboard.
    signInFtn();
    invoke("Show_LeaderBoard", 1.0f);
}

void playservices::showAchievementftn() {
    signInFtn();
    invoke("Show_Achieve", 1.0f);
}

void playservices::Show_LeaderBoard() {
    auto& gs = engine().services().gameServices;
    // Authenticates again rather than relying on how Sign() ended; on failure no view opens.
    if (!gs || !gs->authenticate()) return;
    if (!gs->showLeaderboard()) {
        // The other panel is hidden first, so the two local panels are not left open together.
        show(achievementScreen, false);
        show(leaderboardScreen, true);
    }
}

void playservices::Show_Achieve() {
    auto& gs = engine().services().gameServices;
    if (!gs || !gs->authenticate()) return;
    // A false result leads to the local panel, as in Show_LeaderBoard().
    if (!gs->showAchievements()) {
        show(leaderboardScreen, false);
        show(achievementScreen, true);
    }
}

void playservices::closeScreens() {
    show(achievementScreen, false);
    show(leaderboardScreen, false);
}

DL_SHARED_GROUP(PlayservicesShared, "playservices") {
    b.field("once", &PlayservicesShared::once).field("setPosition", &PlayservicesShared::setPosition);
}

DL_COMPONENT(playservices) {
    b.field("userName", &playservices::userName)
        .field("signInBtn", &playservices::signInBtn)
        .field("signOutBtn", &playservices::signOutBtn)
        .field("leaderboard", &playservices::leaderboard)
        .field("achievementScreen", &playservices::achievementScreen)
        .field("leaderboardScreen", &playservices::leaderboardScreen)
        .op("signInFtn", &playservices::signInFtn)
        .op("signOutFtn", &playservices::signOutFtn)
        .op("showLeaderboardFtn", &playservices::showLeaderboardFtn)
        .op("showAchievementftn", &playservices::showAchievementftn)
        .op("Sign", &playservices::Sign)
        .op("Show_LeaderBoard", &playservices::Show_LeaderBoard)
        .op("Show_Achieve", &playservices::Show_Achieve)
        .op("SetPopUp", &playservices::SetPopUp)
        .op("closeScreens", &playservices::closeScreens);
}

} // namespace dl
