#pragma once
#include <set>
#include <string>

#include "engine/services/GameServices.h"
#include "engine/services/Payments.h"

namespace dl {

// Game services on the desktop: signing in takes the local player's name;
// achievements and scores are accepted and remembered for this run (the
// game's own screens show them from the profile). Nothing leaves the computer.
class DesktopGameServices : public GameServices {
public:
    explicit DesktopGameServices(std::string playerName) : name_(std::move(playerName)) {}

    bool authenticate() override;
    bool isAuthenticated() const override { return signedIn_; }
    std::string playerName() const override { return signedIn_ ? name_ : std::string(); }
    bool reportAchievement(const std::string& id, double percent) override;
    bool reportScore(long long score, const std::string& leaderboardId) override;
    bool showAchievements() override { return false; }
    bool showLeaderboard() override { return false; }

    const std::set<std::string>& unlocked() const { return unlocked_; }
    long long bestScore() const { return best_; }

    // The login name of the desktop user, or "Rider".
    static std::string localPlayerName();

private:
    std::string name_;
    bool signedIn_ = false;
    std::set<std::string> unlocked_;
    long long best_ = 0;
};

// No real money is taken in this edition: a purchase request is logged and
// never completed, so "givePurchaseReward" is never set.
class DesktopPayments : public Payments {
public:
    bool available() const override { return false; }
    void requestPurchase(const std::string& productId) override;
};

} // namespace dl
