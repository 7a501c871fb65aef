/*
 * Fills two panels from the saved profile, one with achievement badges and one with the best score
 * of each level. Enabling either panel runs its refresh(), which reads the counters or scores
 * afresh and writes them into child widgets found by name. The profile is only read here, and no
 * result is kept between refreshes, so a change in the profile shows after the next one.
 */
#include "services/achievementScreen.h"

#include <cmath>

#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "engine/services/GameServices.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "profile/ProfileKeys.h"
#include "services/ravelRunGPSS.h"

namespace dl {

namespace {
// Searches direct children only, and the first one with the name decides, even if it has no W.
// Callers test the result before using it.
template <class W>
W* childWidget(GameObject* o, const char* name) {
    for (GameObject* c : o->children())
        if (c->name() == name) return c->getComponent<W>();
    return nullptr;
}

std::string counterText(const Preferences& p, const Achievement& a) {
    if (a.flag) return isTrue(p, *a.counterKey) ? "done" : "not yet";
    // Whole units are shown, rounded down and capped at the goal: 7.9 against a goal of 5 becomes
    // 7, then 5, and reads "5 / 5".
    long long v = (long long)std::floor(achievementCounter(p, a));
    long long goal = (long long)a.threshold;
    if (v > goal) v = goal;
    return std::to_string(v) + " / " + std::to_string(goal);
}
} // namespace

void achievementScreen::onEnable() { refresh(); }

void achievementScreen::refresh() {
    const Preferences& p = engine().prefs();
    const auto& list = achievements();
    int earned = 0;
    // The shorter list ends the loop, so neither is indexed past its end.
    for (std::size_t i = 0; i < list.size() && i < badges.size(); ++i) {
        GameObject* b = badges[i].get();
        // An empty slot keeps its index, so later badges still match their achievements, but its
        // own achievement is left out of the earned count.
        if (!b) continue;
        const Achievement& a = list[i];
        bool met = achievementMet(p, a);
        earned += met ? 1 : 0;
        if (auto* icon = childWidget<Image>(b, "icon")) icon->color = met ? earnedColor : lockedColor;
        if (auto* card = b->getComponent<Panel>()) card->color = met ? earnedCard : lockedCard;
        if (auto* t = childWidget<Text>(b, "title")) {
            t->text = std::string(a.family) + " " + a.tier;
            t->color = met ? earnedColor : Color(1.0f, 1.0f, 1.0f, 1.0f);
        }
        if (auto* t = childWidget<Text>(b, "counter"))
            t->text = std::string(met ? "Earned. " : "Locked. ") + a.title + ": " + counterText(p, a);
    }
    if (auto* s = summary.get()) s->text = std::to_string(earned) + " of 15 earned";
}

void leaderboardScreen::onEnable() { refresh(); }

void leaderboardScreen::refresh() {
    const Preferences& p = engine().prefs();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        GameObject* r = rows[i].get();
        if (!r) continue;
        int level = int(i) + 1;
        if (auto* t = childWidget<Text>(r, "level")) t->text = "Level " + std::to_string(level);
        // hasKey() tells a level without a stored score, shown as "-", from one whose stored best
        // is 0.
        if (auto* t = childWidget<Text>(r, "score"))
            t->text = p.hasKey(bestScoreKey(level)) ? std::to_string(p.getInt(bestScoreKey(level))) : "-";
    }
    if (auto* n = playerName.get()) {
        // Without a service, or with an empty player name, the heading falls back to its plain
        // form.
        auto& gs = engine().services().gameServices;
        std::string name = gs ? gs->playerName() : std::string();
        n->text = name.empty() ? "Best level scores" : "Best level scores of " + name;
    }
}

DL_COMPONENT(achievementScreen) {
    b.field("badges", &achievementScreen::badges)
        .field("summary", &achievementScreen::summary)
        .field("earnedColor", &achievementScreen::earnedColor)
        .field("lockedColor", &achievementScreen::lockedColor)
        .field("earnedCard", &achievementScreen::earnedCard)
        .field("lockedCard", &achievementScreen::lockedCard)
        .op("refresh", &achievementScreen::refresh);
}

DL_COMPONENT(leaderboardScreen) {
    b.field("rows", &leaderboardScreen::rows)
        .field("playerName", &leaderboardScreen::playerName)
        .op("refresh", &leaderboardScreen::refresh);
}

} // namespace dl
