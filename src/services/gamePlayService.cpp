/*
 * Compares the profile counters with the achievement list, reports what is met to the game
 * service, and stores and posts scores. checkAchievement() unlocks through unLockachievementFtn()
 * and finishes with postLeaderboardScoreFtn(). No record of reported achievements is kept here, so
 * a met one can be reported again by a later check. Without a signed-in service the reports are
 * skipped, but the local best is still stored.
 */
#include "services/gamePlayService.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/core/SharedState.h"
#include "engine/runtime/Engine.h"
#include "engine/services/GameServices.h"
#include "engine/services/Services.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/endlessmodeGraphics.h"
#include "services/ravelRunGPSS.h"

namespace dl {

void gamePlayService::awake() {
    if (leaderboard.empty()) leaderboard = ravelRunGPSS::leaderboard_share_high_score;
}

void gamePlayService::checkAchievement() {
    const Preferences& p = engine().prefs();
    const auto& list = achievements();
    auto met = [&](int i) { return achievementMet(p, list[std::size_t(i)]); };
    auto unlock = [&](int i) { unLockachievementFtn(*list[std::size_t(i)].id); };
    // Index order of achievements(): fighter 0-2, shooter 3-5, richie 6-8,
    // champion 9-11, collector 12-14. Gold first; the fighter pair reports
    // silver alone once it is met.
    if (met(2)) unlock(2);
    if (met(1)) unlock(1);
    else if (met(0)) unlock(0);
    // Family 1 tries 5, 4, 3 and family 4 tries 14, 13, 12. Tiers are tested separately, so one
    // check can report several of a family.
    for (int family = 1; family < 5; ++family)
        for (int i = family * 3 + 2; i >= family * 3; --i)
            if (met(i)) unlock(i);
    postLeaderboardScoreFtn();
}

void gamePlayService::unLockachievementFtn(const std::string& id) {
    auto& gs = engine().services().gameServices;
    if (!gs || !gs->isAuthenticated()) return;
    if (gs->reportAchievement(id, 100.0)) log().info("achievement Unlocked:  {}", id);
    else log().info("Login failed for some reason");
}

void gamePlayService::postLeaderboardScoreFtn() {
    Preferences& p = engine().prefs();
    // The race manager calls the check before it stores this race's score,
    // so the score is read from the manager itself.
    auto* race = dynamic_cast<endlessmodeGraphics*>(engine().shared().get<EndlessmodeGraphicsShared>().instance.get());
    if (race && race->levelNumber >= 1) {
        int score = race->levelScore();
        const std::string best = bestScoreKey(race->levelNumber);
        // A level's first score is stored even if it is 0; an equal score changes nothing.
        if (!p.hasKey(best) || score > p.getInt(best)) p.setInt(best, score);
    }
    auto& gs = engine().services().gameServices;
    // Counted only once the service accepts the score. Achievements are tested before posting, so
    // a count going from 9 to 10 here earns the 10-post badge at the next check.
    if (gs && gs->isAuthenticated() && gs->reportScore(p.getInt(key::leaderBoardScore), leaderboard))
        p.setInt(key::NoOfscorePosted, p.getInt(key::NoOfscorePosted) + 1);
    p.flush();
}

DL_COMPONENT(gamePlayService) {
    b.field("leaderboard", &gamePlayService::leaderboard)
        .field("achievement", &gamePlayService::achievement)
        .op("checkAchievement", &gamePlayService::checkAchievement)
        .op("unLockachievementFtn", &gamePlayService::unLockachievementFtn)
        .op("postLeaderboardScoreFtn", &gamePlayService::postLeaderboardScoreFtn);
}

} // namespace dl
