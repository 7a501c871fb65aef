#pragma once
#include <functional>
#include <string>

#include "engine/services/Advertising.h"
#include "engine/core/Ref.h"

namespace dl {

class Engine;
class GameObject;

// The publisher's services on a desktop, without advertising. A rewarded
// video is a short in-game break: the game stands still (time scale 0) behind
// a full-screen card with a countdown and a progress bar that cannot be
// skipped; when it has run its length the previous time scale comes back and
// the reward runs. Interstitials are logged and show nothing; the pages open
// through the link service at addresses from the settings below. Every call
// is logged.
class DesktopAdvertising : public Advertising {
public:
    static constexpr const char* kPrivacyUrlSetting = "privacyPolicyUrl";
    static constexpr const char* kMoreGamesUrlSetting = "moreGamesUrl";
    static constexpr const char* kCustomerServiceSetting = "customerServiceUrl";
    static constexpr float kBreakSeconds = 3.0f;

    explicit DesktopAdvertising(Engine& engine, float breakSeconds = kBreakSeconds);
    ~DesktopAdvertising() override;

    void showRewardedVideo(const std::string& rewardTag, std::function<void()> onCompleted) override;
    void showInterstitial() override;
    void openPrivacyPolicy() override;
    void openMoreGames() override;
    void openCustomerService() override;
    void showLoadingPanel(bool shown) override;
    void enableCanvasLog(bool enabled) override;
    bool rewardedVideoRunning() const override;

    float breakSeconds() const { return breakSeconds_; }
    bool loadingPanelShown() const { return loadingPanel_; }
    bool canvasLogEnabled() const { return canvasLog_; }
    int interstitialCount() const { return interstitials_; }
    // The break's card while it runs (tests look at its texts).
    GameObject* breakCard() const;

private:
    void openSetting(const char* key, const char* what);

    Engine& engine_;
    float breakSeconds_;
    Ref<GameObject> card_;
    bool loadingPanel_ = true;
    bool canvasLog_ = true;
    int interstitials_ = 0;
};

} // namespace dl
