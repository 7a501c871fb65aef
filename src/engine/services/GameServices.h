#pragma once
#include <string>

namespace dl {

// The game-services platform: sign-in, the player's name, achievements and
// the leaderboard. Every call answers only with a success flag.
class GameServices {
public:
    virtual ~GameServices() = default;
    virtual bool authenticate() = 0;
    virtual bool isAuthenticated() const = 0;
    virtual std::string playerName() const = 0;
    // Progress in percent; 100 unlocks.
    virtual bool reportAchievement(const std::string& id, double percent) = 0;
    virtual bool reportScore(long long score, const std::string& leaderboardId) = 0;
    // Whether the platform drew a screen of its own; when it has none (the
    // desktop), the game shows its own achievement or leaderboard panel.
    virtual bool showAchievements() = 0;
    virtual bool showLeaderboard() = 0;
};

} // namespace dl
