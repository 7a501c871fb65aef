#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace dl {

class Image;
class Text;
class Rigidbody;
class AudioSource;

// The main menu "mainMenu3": wallet and tickets, first-run stock, sound and
// music switches, the overlay panels and their back-key order, outside links,
// and Play, which loads the garage after a fixed four-second pause.
class MainMenuScript : public Component {
public:
    static constexpr float kPlayPause = 4.0f;
    static constexpr int kCoinVideoReward = 500;
    static constexpr const char* kGarageScene = "bikeSelectLevel 2";

    // Panels.
    Ref<GameObject> dailyBonusPanel, spinPanel, spinner, bgImage, buttonPanel, bottomBarPanel;
    // Hidden with the menu buttons while the spin panel is open, so only the reel reads.
    Ref<GameObject> menuTitle, menuHint, menuServices;
    Ref<GameObject> ticketStore, insufficientTicketPanel, morePanel, quitPanel, helpScreenPanel, progressPanel;
    Ref<GameObject> settingPanel, socialMediaPanel, storeBundlePanel, cashBundlePanel, paidItemPanel, freeItemPanel;
    Ref<GameObject> comingSoonPlayer, BgMusic;
    // Faces.
    Ref<Image> soundBG, musicBG, dailyBonusBG, plusBG, paidFooter, freeFooter, settingImage;
    std::string soundOn, soundOff, musicOn, musicOff, bonusOn, bonusOff, selectedFooter, normalFooter, plusTexture,
        closeTexture;
    Ref<Text> cashText, NoofTickets, paidText, freeText;
    Color selectedColor{1.0f, 0.75f, 0.2f, 1.0f};
    std::string clickSound;

    // State.
    bool settingPanelActive = false, socialMediaPanelActive = false, spinPanelActive = false;
    bool storeBundle = false, cashPanelActive = false, ticketStoreActive = false, dailyBonusActive = false;
    bool playClicked = false, loadingbar = false;
    bool soundBool = true, musicBool = false;
    Ref<GameObject> comingSoonParent;
    Ref<GameObject> currentBtn; // the control pressed last (the UI's selection source)
    float playTimer = 0.0f;     // frame time counted since Play

    void awake() override;
    void start() override;
    void update() override;

    void playFtn();
    void settingFtn();
    void socialMediaFtn();
    void HideSetting();
    void HideSocialMedia();
    void soundFtn();
    void musicFtn();
    void dailyBonusFtn();
    void closeDailyPanel();
    void dailyBonus();
    void spinBack();
    void ticketStoreFtn();
    void closeticketStoreFtn();
    void insufficientTicketFtn();
    void closeInsufficientTicketFtn();
    void storeBundleFtn();
    void cashCloseFtn();
    void paidItemFtn();
    void freeItemFtn();
    void cashBundleFtn();
    void CashAddFunc();
    void ComingSoonFtn(const std::string& buttonName);
    void hideComingSoon();
    void helpFtn() {}
    void openMoreFtn() {}
    void closehelpFtn();
    void closeMoreFtn();
    void NoQuit();
    void YesQuit();
    void CustomApplicationQuit();
    void MoreGamesFtn();
    void shareFtn();
    void socialSitesFtn(const std::string& controlName);
    void openApp();
    void CustomAdLink();
    void OnClickAgree();
    void OnClickMore();
    void OnClickContact();
    void btnClicksound();
    void gamePromotion() {}
    void dunmoregamePromotion() {}
    void PrivacyPolicy() {}
    void ShowTopCenterBanner() {}
    void HideTopCenterBanner() {}
    void ShowLargeBanner() {}
    void HideLargeBanner() {}
    void ShowQuitAd() {}
    void refreshRewardButton();

    // Closes the social and settings panels with their closing clips.
    void closeSidePanels();

private:
    void playOn(const Ref<GameObject>& panel, const char* clip);
    void playMusic(bool on);
    AudioSource* audio_ = nullptr;
    // The wallet and tickets as the profile holds them, from the first frame on.
    void showWallet();
    int shownCash_ = -1, shownTickets_ = -1;
};

} // namespace dl
