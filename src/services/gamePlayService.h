#pragma once
#include <string>

#include "engine/core/Component.h"

namespace dl {

// In the race scene: reports the achievements the profile counters have
// earned when a race ends, and keeps the local leaderboard of the best
// score of each level.
class gamePlayService : public Component {
public:
    std::string leaderboard;
    std::string achievement; // a second account's identifier, unused

    void awake() override;

    void checkAchievement();
    void unLockachievementFtn(const std::string& id);
    // Keeps the race's level score when it is the level's best, and when
    // signed in posts "leaderBoardScore" and counts the post.
    void postLeaderboardScoreFtn();
};

} // namespace dl
