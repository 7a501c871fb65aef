#pragma once
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace dl {

// The loosely typed argument list the publisher component's operations take.
using AdArg = std::variant<std::string, bool, int, float>;
using AdArgs = std::vector<AdArg>;
std::string adArgsText(const AdArgs& args); // "[Boost]", "[false]", "[]" for logs

// The publisher's services: rewarded videos, interstitials, its pages and its
// play-time panels. The game never waits on a call and never sees a result;
// a reward is paid only by running `onCompleted`, and only after a full view.
class Advertising {
public:
    virtual ~Advertising() = default;
    virtual void showRewardedVideo(const std::string& rewardTag, std::function<void()> onCompleted) = 0;
    virtual void showInterstitial() = 0;
    virtual void openPrivacyPolicy() = 0;
    virtual void openMoreGames() = 0;
    virtual void openCustomerService() = 0;
    virtual void showLoadingPanel(bool shown) = 0;
    virtual void enableCanvasLog(bool enabled) = 0;
    // A rewarded view is on screen (the race stands still behind it).
    virtual bool rewardedVideoRunning() const = 0;
};

} // namespace dl
