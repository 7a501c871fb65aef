/*
 * Keeps sign-in state, unlocked achievements and the best score in memory. Reports are refused
 * until authenticate succeeds, which takes a non-empty player name.
 */
#include "platform/desktop/DesktopGameServices.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace dl {

bool DesktopGameServices::authenticate() {
    signedIn_ = !name_.empty();
    return signedIn_;
}

bool DesktopGameServices::reportAchievement(const std::string& id, double percent) {
    if (!signedIn_ || id.empty()) return false;
    // Partial progress is accepted but not kept: 50 returns true and leaves the set unchanged.
    if (percent >= 100.0) unlocked_.insert(id);
    return true;
}

bool DesktopGameServices::reportScore(long long score, const std::string& leaderboardId) {
    if (!signedIn_ || leaderboardId.empty()) return false;
    // One best value serves all leaderboards, and a lower score still counts as accepted.
    if (score > best_) best_ = score;
    return true;
}

std::string DesktopGameServices::localPlayerName() {
    for (const char* var : {"USER", "LOGNAME"})
        if (const char* v = std::getenv(var); v && *v) {
            std::string name(v);
            // A name to show, not to interpret: printable ASCII, short.
            std::string clean;
            // Bytes outside ASCII are dropped; if nothing remains, the next variable is tried.
            for (char c : name)
                if (c >= 32 && c < 127) clean += c;
            if (clean.size() > 24) clean.resize(24);
            if (!clean.empty()) return clean;
        }
    return "Rider";
}

void DesktopPayments::requestPurchase(const std::string& productId) {
    log().info("store purchases are not available in this edition; '{}' was not bought", productId);
}

} // namespace dl
