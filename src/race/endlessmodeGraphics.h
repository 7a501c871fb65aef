#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace dl {

class AudioSource;
class Text;
struct RiderShared;

// The race manager on "graphics": race state, HUD, the race screens, the
// pay-out into the profile, unlocks, the rating prompt and the ways out.
class endlessmodeGraphics : public Component {
public:
    static constexpr float kRewardPerKm = 500.0f;
    static constexpr float kStartZ = -900.0f;
    static constexpr int kMissileLauncherPrice = 70000;
    static constexpr float kReturnDelay = 3.0f; // real seconds back from the store or mail

    // Scene references.
    Ref<GameObject> player; // the bike's shown rider
    int bikeNo = 1;         // 1 heavy-bike rider, 0 cruiser rider
    int levelNumber = 0;

    Ref<GameObject> gamePlayPanel, pausePanel, statsPanel, gameOverPanel, levelCompletePanel;
    Ref<GameObject> canvas; // revival screen
    Ref<GameObject> loadingPanel;
    Ref<GameObject> warningBox; // missile launcher offer
    Ref<GameObject> notEnoughCash, rateUsPanel, feedBackPanel;
    Ref<GameObject> levelclearButtons, comingSoonButton, shieldBtn;

    Ref<Text> distance, enemyHit, enemyHitCash, DistanceCash, score, coins, coinCash, gamePlayCoins, noOfshield;

    Ref<GameObject> BgMusic;
    std::string clickSound = "click";
    Ref<Component> bundleCloseScript;       // weapon system
    Ref<Component> timercloseScript;        // race camera
    Ref<Component> googlePlayServiceScript; // achievements

    bool started = false;
    bool death = false;
    bool levelClear = false;
    float WholeDistanceCovered = 0.0f;
    int totalCoins = 0;
    bool tryBoolOnce = true;
    bool levelCompleteAdd = true;
    bool showBanner = true;
    bool pauseadd = true;
    bool startTimer = false;
    float adder = 0.0f;
    bool loadingbar = false;
    std::string levelname;

    void awake() override;
    void start() override;
    void update() override;

    // Buttons.
    void Paused();
    void resumeFtn();
    void restartFtn();
    void menuFtn();
    void nextLevelFtn();
    void BuyMissileLauncher();
    void SkipMissilePurchase();
    void statsPanelOpen();
    void statsPanelClose();
    void yesRate();
    void noRate();
    void noFeedbackFtn();
    void feedBackFtn();
    void EmailUs();
    // Called by the riders, the revival screen and the finish line.
    void revivePlayer();
    void gameOverFtn();
    void levelCompleteFtn();

    // Race distance of a rider root at z: the reward is the nearest integer
    // of (z + 900) / 1000 * 500, halves to even.
    static int distanceReward(float z);
    int distanceReward() const;
    int levelScore() const;
    float riderZ() const;

    static constexpr const char* kFeedbackSubject = "FEEDBACK/SUGGESTION";
    static constexpr const char* kFeedbackBody = "Please Enter your message here\n\n\n\n________________";
    // Settings (engine services) holding the addresses the prompts open.
    static constexpr const char* kStorePageSetting = "storePageUrl";
    static constexpr const char* kSupportEmailSetting = "supportEmail";

private:
    enum class Exit { Restart, Menu, NextLevel };
    void leaveRace(Exit exit);
    RiderShared& rider() const;
    bool soundOff() const;
    void playClick();
    void setListenerVolume(float v);
    void checkAchievements();
    void analyticsEvent(const char* op);
    void setText(const Ref<Text>& t, const std::string& s);
    void show(const Ref<GameObject>& o, bool on);

    AudioSource* ownAudio_ = nullptr;
    AudioSource* music_ = nullptr;
    int shownCoins_ = -1;
    int shownShields_ = -1;
};

} // namespace dl
