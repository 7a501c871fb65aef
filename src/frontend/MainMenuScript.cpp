/*
 * Runs the main menu: opens and closes its panels, keeps the wallet display current, stores the
 * sound and music choices and loads the garage after Play. Button handlers mostly set a flag and
 * show or hide the matching panel, and update() reads those flags to decide what a back press
 * closes. The quit, bonus and missing-ticket states live in a shared group instead of the
 * component. awake() fills in absent preferences before the wallet is first shown, and start()
 * then resets flags and applies the saved sound settings. Panels with a closing animation are
 * hidden by a delayed call.
 */
#include "frontend/MainMenuScript.h"

#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Advertising.h"
#include "engine/services/Services.h"
#include "engine/core/SharedState.h"
#include "engine/ui/Text.h"
#include "frontend/FrontUi.h"
#include "frontend/FrontendShared.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "services/AppLinks.h"

namespace dl {

using front::show;

namespace {
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

void seed(Preferences& prefs, const std::string& k, int v) {
    // Only absent keys are written, so a player who has used up an item keeps the 0 and is not
    // refilled on the next visit.
    if (!prefs.hasKey(k)) prefs.setInt(k, v);
}
} // namespace

void MainMenuScript::awake() {
    Preferences& prefs = engine().prefs();
    seed(prefs, key::Tickets, 1);
    seed(prefs, key::shields, 3);
    seed(prefs, key::helmets, 3);
    seed(prefs, key::boosts, 3);
    seed(prefs, key::timers, 3);
    seed(prefs, key::ammos, 20);
    prefs.flush();
    // Kept for btnClicksound, which plays its clip through this source.
    audio_ = gameObject()->getComponent<AudioSource>();
    // The run-long music of the first screen serves as the menu's when the scene names none.
    if (!BgMusic) BgMusic = engine().find("AdAndMusic");
    refreshRewardButton();
    showWallet();
}

void MainMenuScript::start() {
    Engine& e = engine();
    e.time().timeScale = 1.0f;
    e.shared().get<EndlessmodeGraphicsShared>().ShowLevelAd = false;
    auto& menu = e.shared().get<MainMenuScriptShared>();
    ticketStoreActive = menu.bonusGiven = spinPanelActive = settingPanelActive = socialMediaPanelActive = false;
    storeBundle = cashPanelActive = menu.QuitMenu = false;
    front::setSprite(plusBG, plusTexture);
    front::setText(cashText, front::grouped(e.prefs().getInt(key::cash)));

    // Any nonzero value means off. The flag, the icon and the music source are set together so
    // that they agree from the first frame.
    if (e.prefs().getInt(key::MusicOff) != 0) {
        musicBool = false;
        playMusic(false);
        front::setSprite(musicBG, musicOff);
    } else {
        musicBool = true;
        front::setSprite(musicBG, musicOn);
        playMusic(true);
    }
    if (e.prefs().getInt(key::SoundOff) != 0) {
        soundBool = false;
        front::setSprite(soundBG, soundOff);
    } else {
        soundBool = true;
        front::setSprite(soundBG, soundOn);
    }
    // Set whatever SoundOff says, unlike restoreListener: that preference mutes clicks inside
    // clickSound, and music has its own switch.
    front::setListenerVolume(e, 1.0f);
    // Repeating twice a second lets the button follow ticket changes made elsewhere, without each
    // of those places having to notify the menu.
    invokeRepeating("refreshRewardButton", 0.0f, 0.5f);
}

void MainMenuScript::playMusic(bool on) {
    GameObject* o = BgMusic.get();
    auto* src = o ? o->getComponent<AudioSource>() : nullptr;
    if (!src) return;
    // Music that is already running, such as that carried over from the first screen, is not
    // started again.
    if (on && !src->isPlaying()) src->play();
    if (!on) src->pause();
}

void MainMenuScript::refreshRewardButton() {
    // The Animation is looked up on the object that holds the button's image, so both must sit
    // together.
    Image* face = dailyBonusBG.get();
    GameObject* button = face ? face->gameObject() : nullptr;
    auto* anim = button ? button->getComponent<Animation>() : nullptr;
    if (engine().prefs().getInt(key::Tickets) <= 0) {
        front::setSprite(dailyBonusBG, bonusOff);
        if (anim) anim->stop();
        // Stopping the clip can leave the button in any pose, so its rotation is zeroed.
        if (button) button->transform().setLocalEulerAngles(Vec3(0.0f));
        return;
    }
    front::setSprite(dailyBonusBG, bonusOn);
    if (button) button->transform().setLocalEulerAngles(Vec3(0.0f));
    // This runs every half second; without the check the clip would start over each time.
    if (anim && !anim->isPlaying("daily bonus")) anim->play("daily bonus");
}

void MainMenuScript::showWallet() {
    Preferences& prefs = engine().prefs();
    int cash = prefs.getInt(key::cash), tickets = prefs.getInt(key::Tickets);
    // The last shown amounts are remembered, so the text is formatted only on a change although
    // update() calls this every frame.
    if (cash != shownCash_) {
        shownCash_ = cash;
        front::setText(cashText, front::grouped(cash));
    }
    if (tickets != shownTickets_) {
        shownTickets_ = tickets;
        front::setText(NoofTickets, front::grouped(tickets));
    }
}

void MainMenuScript::update() {
    Engine& e = engine();
    showWallet();

    if (playClicked && !loadingbar) {
        playTimer += e.time().deltaTime;
        // playFtn starts this countdown, which leaves the progress panel on screen for kPlayPause
        // before loading begins.
        if (playTimer >= kPlayPause) {
            e.scenes().loadScene(kGarageScene);
            // Also closes the condition above, so the scene is requested once.
            loadingbar = true;
        }
    }

    if (!front::backPressed(e)) return;
    auto& menu = e.shared().get<MainMenuScriptShared>();
    // Copied before the chain, which changes the shared flags. The conditions are tried in order
    // and at most one branch runs, so a single back press closes a single layer.
    const bool quit = menu.QuitMenu, ticket = menu.insufficientTicket;
    if (!quit && storeBundle && !spinPanelActive && !ticket && !dailyBonusActive) {
        e.time().timeScale = 1.0f;
        front::restoreListener(e);
        show(cashBundlePanel, false);
        show(storeBundlePanel, false);
        storeBundle = cashPanelActive = false;
        front::setSprite(plusBG, plusTexture);
    } else if (!quit && !storeBundle && !spinPanelActive && !ticket && dailyBonusActive) {
        // The daily bonus panel has to be closed before any branch below can match, since all of
        // them require it to be inactive.
        closeDailyPanel();
    } else if (!storeBundle && !spinPanelActive && !ticket && !dailyBonusActive) {
        // With no other panel open, back toggles the quit question: the first press opens it and
        // the second dismisses it.
        menu.QuitMenu = !menu.QuitMenu;
        if (menu.QuitMenu) {
            show(quitPanel, true);
            invoke("ShowQuitAd", 0.1f);
        } else {
            show(quitPanel, false);
            e.time().timeScale = 1.0f;
        }
    } else if (ticketStoreActive && !ticket && !dailyBonusActive) {
        // The ticket store can lie over the spin panel. With both open, the first press ends here
        // and the next one reaches spinBack().
        e.time().timeScale = 1.0f;
        front::restoreListener(e);
        show(ticketStore, false);
        ticketStoreActive = false;
    } else if (!storeBundle && spinPanelActive && !dailyBonusActive && !ticketStoreActive && !ticket) {
        // This may have no effect: spinBack() refuses while the reel is turning or a bonus is
        // pending.
        spinBack();
    } else if (ticket && !dailyBonusActive) {
        // The missing-ticket notice blocks every branch above, so it goes first when it is open.
        closeInsufficientTicketFtn();
    }
}

void MainMenuScript::playOn(const Ref<GameObject>& panel, const char* clip) {
    GameObject* o = panel.get();
    // A missing panel or Animation is skipped, so callers need no checks of their own.
    if (auto* anim = o ? o->getComponent<Animation>() : nullptr) anim->play(clip);
}

void MainMenuScript::closeSidePanels() {
    if (socialMediaPanelActive) {
        // The flag drops at once, but the object stays active for the delay so the closing clip
        // can be seen. A second call in the meantime finds the flag down and does nothing.
        socialMediaPanelActive = false;
        playOn(socialMediaPanel, "socialMedia1End");
        invoke("HideSocialMedia", 0.5f);
    }
    if (settingPanelActive) {
        settingPanelActive = false;
        playOn(settingPanel, "settingPanelClose");
        invoke("HideSetting", 0.667f);
    }
}

void MainMenuScript::HideSetting() { show(settingPanel, false); }
void MainMenuScript::HideSocialMedia() { show(socialMediaPanel, false); }

void MainMenuScript::settingFtn() {
    // While the quit question is open, this and many other handlers ignore their buttons.
    if (engine().shared().get<MainMenuScriptShared>().QuitMenu) return;
    if (settingPanelActive) {
        settingPanelActive = false;
        playOn(settingPanel, "settingPanelClose");
        front::setColor(settingImage, kWhite);
        invoke("HideSetting", 0.667f);
        return;
    }
    // Reopening soon after closing would otherwise be undone: a HideSetting still waiting from the
    // last close would hide the fresh panel.
    cancelInvoke("HideSetting");
    show(settingPanel, true);
    playOn(settingPanel, "settingPanelOpen");
    front::setColor(settingImage, selectedColor);
    settingPanelActive = true;
    // The two side panels exclude each other, so opening one closes the other.
    if (socialMediaPanelActive) {
        socialMediaPanelActive = false;
        playOn(socialMediaPanel, "socialMedia1End");
        invoke("HideSocialMedia", 0.5f);
    }
}

void MainMenuScript::socialMediaFtn() {
    if (engine().shared().get<MainMenuScriptShared>().QuitMenu) return;
    if (socialMediaPanelActive) {
        socialMediaPanelActive = false;
        playOn(socialMediaPanel, "socialMedia1End");
        invoke("HideSocialMedia", 0.667f);
    } else {
        // As in settingFtn, a pending hide must not strike the panel that is being reopened.
        cancelInvoke("HideSocialMedia");
        show(socialMediaPanel, true);
        playOn(socialMediaPanel, "socialMedia1Start");
        socialMediaPanelActive = true;
    }
    if (settingPanelActive) {
        settingPanelActive = false;
        playOn(settingPanel, "settingPanelClose");
        invoke("HideSetting", 0.667f);
    }
    // The settings button loses its highlight in either case, because its panel is closed by now.
    front::setColor(settingImage, kWhite);
}

void MainMenuScript::soundFtn() {
    Engine& e = engine();
    if (loadingbar || e.shared().get<MainMenuScriptShared>().QuitMenu) return;
    // Played before the preference changes, so switching sound off still clicks while switching it
    // on is silent.
    btnClicksound();
    if (soundBool) {
        soundBool = false;
        front::setSprite(soundBG, soundOff);
        e.prefs().setInt(key::SoundOff, 1);
    } else {
        soundBool = true;
        front::setSprite(soundBG, soundOn);
        e.prefs().setInt(key::SoundOff, 0);
    }
    // Written out right away, so the choice does not depend on a later save.
    e.prefs().flush();
}

void MainMenuScript::musicFtn() {
    Engine& e = engine();
    if (loadingbar || e.shared().get<MainMenuScriptShared>().QuitMenu) return;
    btnClicksound();
    if (musicBool) {
        musicBool = false;
        // Pauses the source and leaves SoundOff alone; clicks and music are switched separately.
        playMusic(false);
        front::setSprite(musicBG, musicOff);
        e.prefs().setInt(key::MusicOff, 1);
    } else {
        musicBool = true;
        playMusic(true);
        front::setSprite(musicBG, musicOn);
        e.prefs().setInt(key::MusicOff, 0);
    }
    e.prefs().flush();
}

void MainMenuScript::dailyBonusFtn() {
    show(dailyBonusPanel, true);
    dailyBonusActive = true;
    // The side panels are dismissed with their animation while the bonus panel is already showing.
    closeSidePanels();
}

void MainMenuScript::closeDailyPanel() {
    engine().time().timeScale = 1.0f;
    dailyBonusActive = false;
    show(dailyBonusPanel, false);
    // Leaves the volume as it is when the player has sound off; otherwise it returns to 1.
    front::restoreListener(engine());
}

void MainMenuScript::dailyBonus() {
    // The spin panel takes the place of the menu. Five menu objects are hidden here and shown
    // again in spinBack(), so a new one has to be added to both; the bottom bar goes the other
    // way.
    show(spinPanel, true);
    show(bgImage, false);
    show(buttonPanel, false);
    show(menuTitle, false);
    show(menuHint, false);
    show(menuServices, false);
    show(bottomBarPanel, true);
    spinPanelActive = true;
    closeSidePanels();
}

void MainMenuScript::spinBack() {
    GameObject* reel = spinner.get();
    auto* body = reel ? reel->getComponent<Rigidbody>() : nullptr;
    // A spinner without a Rigidbody counts as standing still, so the player can still leave.
    float speed = body ? glm::length(body->angularVelocity()) : 0.0f;
    // Leaving needs a speed of exactly zero, so even a reel that is barely turning keeps the panel
    // open, as does bonusGiven.
    if (speed != 0.0f || engine().shared().get<MainMenuScriptShared>().bonusGiven) return;
    show(spinPanel, false);
    show(bgImage, true);
    show(buttonPanel, true);
    show(menuTitle, true);
    show(menuHint, true);
    show(menuServices, true);
    show(bottomBarPanel, false);
    spinPanelActive = false;
}

void MainMenuScript::ticketStoreFtn() {
    auto& menu = engine().shared().get<MainMenuScriptShared>();
    if (menu.bonusGiven) return;
    show(ticketStore, true);
    ticketStoreActive = true;
    // The store replaces the notice that led to it. Clearing the flag matters as much as hiding
    // the panel, because update() would otherwise treat the notice as open.
    show(insufficientTicketPanel, false);
    menu.insufficientTicket = false;
}

void MainMenuScript::closeticketStoreFtn() {
    engine().time().timeScale = 1.0f;
    front::restoreListener(engine());
    show(ticketStore, false);
    ticketStoreActive = false;
}

void MainMenuScript::insufficientTicketFtn() {
    // The notice is shown only to a player with no tickets, so the button may call this without
    // checking first.
    if (engine().prefs().getInt(key::Tickets) > 0) return;
    show(insufficientTicketPanel, true);
    engine().shared().get<MainMenuScriptShared>().insufficientTicket = true;
}

void MainMenuScript::closeInsufficientTicketFtn() {
    show(insufficientTicketPanel, false);
    engine().shared().get<MainMenuScriptShared>().insufficientTicket = false;
}

void MainMenuScript::storeBundleFtn() {
    if (engine().shared().get<MainMenuScriptShared>().QuitMenu) return;
    show(storeBundlePanel, true);
    front::setSprite(plusBG, closeTexture);
    // cashPanelActive also makes playFtn() refuse, so the game cannot be started from behind the
    // store.
    storeBundle = cashPanelActive = true;
    front::setColor(settingImage, kWhite);
    closeSidePanels();
}

void MainMenuScript::cashCloseFtn() {
    if (engine().shared().get<MainMenuScriptShared>().QuitMenu) return;
    engine().time().timeScale = 1.0f;
    front::restoreListener(engine());
    storeBundle = false;
    // Both store panels are hidden, whichever was showing, and the plus icon replaces the close
    // icon.
    show(cashBundlePanel, false);
    show(storeBundlePanel, false);
    cashPanelActive = false;
    front::setSprite(plusBG, plusTexture);
    front::setColor(settingImage, kWhite);
    closeSidePanels();
}

void MainMenuScript::paidItemFtn() {
    if (engine().shared().get<MainMenuScriptShared>().QuitMenu) return;
    show(paidItemPanel, true);
    show(freeItemPanel, false);
    // The two tabs mirror each other: panel, label colour and footer must be switched as a set
    // here and in freeItemFtn().
    if (Text* t = paidText.get()) t->color = selectedColor;
    if (Text* t = freeText.get()) t->color = kWhite;
    front::setSprite(paidFooter, selectedFooter);
    front::setSprite(freeFooter, normalFooter);
}

void MainMenuScript::freeItemFtn() {
    if (engine().shared().get<MainMenuScriptShared>().QuitMenu) return;
    show(freeItemPanel, true);
    show(paidItemPanel, false);
    if (Text* t = freeText.get()) t->color = selectedColor;
    if (Text* t = paidText.get()) t->color = kWhite;
    front::setSprite(freeFooter, selectedFooter);
    front::setSprite(paidFooter, normalFooter);
}

void MainMenuScript::cashBundleFtn() {
    Advertising* ads = engine().services().advertising.get();
    // Without an advertising service the button does nothing and no coins are paid.
    if (!ads) return;
    // Paid only after a full view; the menu may be gone by then.
    Ref<MainMenuScript> self(this);
    ads->showRewardedVideo("AddCoin", [self] {
        if (MainMenuScript* m = self.get()) m->CashAddFunc();
    });
}

void MainMenuScript::CashAddFunc() {
    log().info("加钱");
    Preferences& prefs = engine().prefs();
    // Reads the balance at payment time, so coins earned or spent while the video ran are kept.
    prefs.setInt(key::cash, prefs.getInt(key::cash) + kCoinVideoReward);
    front::setText(cashText, front::grouped(prefs.getInt(key::cash)));
    prefs.flush();
}

void MainMenuScript::ComingSoonFtn(const std::string& buttonName) {
    if (engine().shared().get<MainMenuScriptShared>().QuitMenu) return;
    closeSidePanels();
    // Only one button is remembered, so its note is hidden before another takes its place;
    // otherwise it would stay visible.
    if (GameObject* prev = comingSoonParent.get())
        if (GameObject* note = prev->child(1)) note->setActive(false);
    if (buttonName == "multiPlayer") {
        show(comingSoonPlayer, true);
    } else {
        // The name must match a scene object whose second child is the note. With no such object
        // nothing is shown.
        comingSoonParent = engine().find(buttonName);
        if (GameObject* b = comingSoonParent.get())
            if (GameObject* note = b->child(1)) note->setActive(true);
    }
    // Restarts the second on every tap: taps at 0 and 0.6 hide the note at 1.6 instead of 1.0.
    cancelInvoke("hideComingSoon");
    invoke("hideComingSoon", 1.0f);
}

void MainMenuScript::hideComingSoon() {
    // Both kinds of note are hidden, since this call does not know which one was shown.
    show(comingSoonPlayer, false);
    if (GameObject* b = comingSoonParent.get())
        if (GameObject* note = b->child(1)) note->setActive(false);
}

void MainMenuScript::closehelpFtn() {
    show(helpScreenPanel, false);
    show(settingPanel, false);
}

void MainMenuScript::closeMoreFtn() { show(morePanel, false); }

void MainMenuScript::NoQuit() {
    show(quitPanel, false);
    // The shared flag must be cleared along with the panel, or the handlers that test it would
    // stay blocked.
    engine().shared().get<MainMenuScriptShared>().QuitMenu = false;
    btnClicksound();
    engine().time().timeScale = 1.0f;
}

void MainMenuScript::YesQuit() {
    btnClicksound();
    // The quit panel and its flag are left as they are, since the game is about to close.
    CustomApplicationQuit();
}

void MainMenuScript::CustomApplicationQuit() {
    // A desktop player who answers yes expects the game to close; the profile
    // is saved first so nothing of this run is lost.
    engine().prefs().flush();
    // The links service is optional; the quit request follows with or without it.
    if (auto& links = engine().services().links) links->sendToBackground();
    engine().requestQuit();
}

void MainMenuScript::MoreGamesFtn() {
    if (loadingbar) return;
    btnClicksound();
    AppLinks::openSetting(engine(), setting::developerPageUrl);
}

void MainMenuScript::shareFtn() {
    if (loadingbar) return;
    closeSidePanels();
    btnClicksound();
}

void MainMenuScript::socialSitesFtn(const std::string& controlName) {
    // The name is searched for a fragment and the first match wins, so "btn_fb" opens the Facebook
    // page. A name with none of the four leaves the pointer null and opens nothing.
    const std::string* k = nullptr;
    if (controlName.find("fb") != std::string::npos)
        k = &setting::facebookUrl;
    else if (controlName.find("youtube") != std::string::npos)
        k = &setting::youtubeUrl;
    else if (controlName.find("g+") != std::string::npos)
        k = &setting::gplusUrl;
    else if (controlName.find("twitter") != std::string::npos)
        k = &setting::twitterUrl;
    if (k) AppLinks::openSetting(engine(), *k);
}

void MainMenuScript::openApp() { AppLinks::openApp(engine(), engine().services().setting(setting::packageId)); }

void MainMenuScript::CustomAdLink() {
    if (auto& a = engine().services().analytics) a->logEvent("Pellmark");
    AppLinks::openSetting(engine(), setting::sisterGameUrl);
}

// The publisher's privacy policy is our own text here, shown on the more panel;
// its more-games and customer-service pages go through the advertising component.
void MainMenuScript::OnClickAgree() { show(morePanel, true); }
void MainMenuScript::OnClickMore() {
    if (Advertising* ads = engine().services().advertising.get()) ads->openMoreGames();
}
void MainMenuScript::OnClickContact() {
    if (Advertising* ads = engine().services().advertising.get()) ads->openCustomerService();
}

// SoundOff, a missing source and an empty clip name are all handled in clickSound, so handlers
// call this freely.
void MainMenuScript::btnClicksound() { front::clickSound(engine(), audio_, clickSound); }

void MainMenuScript::playFtn() {
    Engine& e = engine();
    // A second tap, an open quit question or an open store all block Play.
    if (playClicked || e.shared().get<MainMenuScriptShared>().QuitMenu || cashPanelActive) return;
    front::setColor(settingImage, kWhite);
    closeSidePanels();
    // This only arms the start; update() counts playTimer up and loads the scene.
    playClicked = true;
    playTimer = 0.0f;
    auto& bikes = e.shared().get<BikeSelectionShared>();
    bikes.backFromLevel = false;
    // Clearing this keeps BackFromMenu from jumping to the level list, so the garage opens on the
    // bikes.
    bikes.backToMode = false;
    e.shared().get<StoreBtnHandlersShared>().levelSelectionActive = false;
    btnClicksound();
    show(progressPanel, true);
    if (auto& a = e.services().analytics) a->logEvent("5.1.03Play");
}

DL_COMPONENT(MainMenuScript) {
    using M = MainMenuScript;
    // The delayed and repeated calls name their targets by strings such as "HideSetting" and
    // "refreshRewardButton", which match operations bound here. Renaming one means changing both
    // places.
    b.field("dailyBonusPanel", &M::dailyBonusPanel).field("spinPanel", &M::spinPanel).field("spinner", &M::spinner)
        .field("bgImage", &M::bgImage).field("buttonPanel", &M::buttonPanel).field("bottomBarPanel", &M::bottomBarPanel)
        .field("menuTitle", &M::menuTitle).field("menuHint", &M::menuHint).field("menuServices", &M::menuServices)
        .field("ticketStore", &M::ticketStore).field("insufficientTicketPanel", &M::insufficientTicketPanel)
        .field("morePanel", &M::morePanel).field("quitPanel", &M::quitPanel).field("helpScreenPanel", &M::helpScreenPanel)
        .field("progressPanel", &M::progressPanel).field("settingPanel", &M::settingPanel)
        .field("socialMediaPanel", &M::socialMediaPanel).field("storeBundlePanel", &M::storeBundlePanel)
        .field("cashBundlePanel", &M::cashBundlePanel).field("paidItemPanel", &M::paidItemPanel)
        .field("freeItemPanel", &M::freeItemPanel).field("comingSoonPlayer", &M::comingSoonPlayer)
        .field("BgMusic", &M::BgMusic)
        .field("soundBG", &M::soundBG).field("musicBG", &M::musicBG).field("dailyBonusBG", &M::dailyBonusBG)
        .field("plusBG", &M::plusBG).field("paidFooter", &M::paidFooter).field("freeFooter", &M::freeFooter)
        .field("settingImage", &M::settingImage)
        .field("soundOn", &M::soundOn).field("soundOff", &M::soundOff).field("musicOn", &M::musicOn)
        .field("musicOff", &M::musicOff).field("bonusOn", &M::bonusOn).field("bonusOff", &M::bonusOff)
        .field("selectedFooter", &M::selectedFooter).field("normalFooter", &M::normalFooter)
        .field("plusTexture", &M::plusTexture).field("closeTexture", &M::closeTexture)
        .field("cashText", &M::cashText).field("NoofTickets", &M::NoofTickets).field("paidText", &M::paidText)
        .field("freeText", &M::freeText).field("selectedColor", &M::selectedColor).field("clickSound", &M::clickSound)
        .field("settingPanelActive", &M::settingPanelActive).field("socialMediaPanelActive", &M::socialMediaPanelActive)
        .field("spinPanelActive", &M::spinPanelActive).field("storeBundle", &M::storeBundle)
        .field("cashPanelActive", &M::cashPanelActive).field("ticketStoreActive", &M::ticketStoreActive)
        .field("dailyBonusActive", &M::dailyBonusActive).field("playClicked", &M::playClicked)
        .field("loadingbar", &M::loadingbar).field("soundBool", &M::soundBool).field("musicBool", &M::musicBool)
        .field("comingSoonParent", &M::comingSoonParent).field("currentBtn", &M::currentBtn)
        .field("playTimer", &M::playTimer)
        .op("playFtn", &M::playFtn).op("settingFtn", &M::settingFtn).op("socialMediaFtn", &M::socialMediaFtn)
        .op("HideSetting", &M::HideSetting).op("HideSocialMedia", &M::HideSocialMedia).op("soundFtn", &M::soundFtn)
        .op("musicFtn", &M::musicFtn).op("dailyBonusFtn", &M::dailyBonusFtn).op("closeDailyPanel", &M::closeDailyPanel)
        .op("dailyBonus", &M::dailyBonus).op("spinBack", &M::spinBack).op("ticketStoreFtn", &M::ticketStoreFtn)
        .op("closeticketStoreFtn", &M::closeticketStoreFtn).op("insufficientTicketFtn", &M::insufficientTicketFtn)
        .op("closeInsufficientTicketFtn", &M::closeInsufficientTicketFtn).op("storeBundleFtn", &M::storeBundleFtn)
        .op("cashCloseFtn", &M::cashCloseFtn).op("paidItemFtn", &M::paidItemFtn).op("freeItemFtn", &M::freeItemFtn)
        .op("cashBundleFtn", &M::cashBundleFtn).op("CashAddFunc", &M::CashAddFunc)
        .op("ComingSoonFtn", &M::ComingSoonFtn).op("hideComingSoon", &M::hideComingSoon).op("helpFtn", &M::helpFtn)
        .op("openMoreFtn", &M::openMoreFtn).op("closehelpFtn", &M::closehelpFtn).op("closeMoreFtn", &M::closeMoreFtn)
        .op("NoQuit", &M::NoQuit).op("YesQuit", &M::YesQuit).op("CustomApplicationQuit", &M::CustomApplicationQuit)
        .op("MoreGamesFtn", &M::MoreGamesFtn).op("shareFtn", &M::shareFtn).op("socialSitesFtn", &M::socialSitesFtn)
        .op("openApp", &M::openApp).op("CustomAdLink", &M::CustomAdLink).op("OnClickAgree", &M::OnClickAgree)
        .op("OnClickMore", &M::OnClickMore).op("OnClickContact", &M::OnClickContact)
        .op("btnClicksound", &M::btnClicksound).op("gamePromotion", &M::gamePromotion)
        .op("dunmoregamePromotion", &M::dunmoregamePromotion).op("PrivacyPolicy", &M::PrivacyPolicy)
        .op("ShowTopCenterBanner", &M::ShowTopCenterBanner).op("HideTopCenterBanner", &M::HideTopCenterBanner)
        .op("ShowLargeBanner", &M::ShowLargeBanner).op("HideLargeBanner", &M::HideLargeBanner)
        .op("ShowQuitAd", &M::ShowQuitAd).op("refreshRewardButton", &M::refreshRewardButton)
        .op("closeSidePanels", &M::closeSidePanels);
}

} // namespace dl
