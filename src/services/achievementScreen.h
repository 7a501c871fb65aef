#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class Text;

// Our own achievement screen: fifteen badges, five families of three, each
// locked or earned with the counter behind it. Filled from the profile each
// time it opens. Badge i shows achievements()[i]; its children "icon"
// (Image), "title" and "counter" (Text) are written.
class achievementScreen : public Component {
public:
    std::vector<Ref<GameObject>> badges;
    Ref<Text> summary; // "7 of 15 earned"
    Color earnedColor{1.0f, 0.8f, 0.25f, 1.0f};
    Color lockedColor{0.35f, 0.33f, 0.3f, 1.0f};
    // Card backgrounds, so an earned badge stands out at a glance.
    Color earnedCard{0.3f, 0.23f, 0.09f, 1.0f};
    Color lockedCard{0.16f, 0.14f, 0.12f, 1.0f};

    void onEnable() override;
    void refresh();
};

// Our own leaderboard: the best score of each level, kept in the profile.
// Row i (level i + 1) has children "level" and "score" (Text).
class leaderboardScreen : public Component {
public:
    std::vector<Ref<GameObject>> rows;
    Ref<Text> playerName;

    void onEnable() override;
    void refresh();
};

} // namespace dl
