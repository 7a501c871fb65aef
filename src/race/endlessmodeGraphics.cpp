/*
 * Runs the race's screens, its score and cash, and the progress saved from it. Start puts the
 * shared race state back to a running race and picks the rider; update then mirrors shared values
 * into the display and turns the back key or a lost focus into a pause. A race ends in the
 * game-over or level-complete method, which works out the score, stores it and shows the panels,
 * and one common exit routine settles the preferences and loads the next scene. Preferences
 * outlive the scene, while the shared structs carry live values between components. The rating
 * prompt can interrupt level completion, which is then entered again to finish its work.
 */
#include "race/endlessmodeGraphics.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/core/SharedState.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "profile/Consumables.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/LevelCatalogue.h"
#include "race/RaceLinks.h"
#include "services/AppLinks.h"

namespace dl {

namespace {
constexpr const char* kRaceScene = "desert";
constexpr const char* kLevelSelectScene = "bikeSelectLevel 2";
constexpr float kEndSlowMotion = 0.3f;
} // namespace

// Pays half a unit for each unit of z beyond the start at -900. z = 1100 gives 1000; z = 101 gives
// 500.5, which rounds to 500, and z = 103 gives 501.5, which rounds to 502. A z behind the start
// gives a negative result.
int endlessmodeGraphics::distanceReward(float z) {
    // (z + 900) / 1000 * 500 is (z + 900) / 2: exact in double, so a half
    // really is a half and rounds to the even neighbour.
    double reward = (double(z) - double(kStartZ)) * double(kRewardPerKm) / 1000.0;
    // A bike thrown to an absurd z must not turn the reward into undefined behaviour.
    return clampToInt(std::nearbyint(reward));
}

int endlessmodeGraphics::distanceReward() const { return distanceReward(riderZ()); }

// The score part comes from HeavyBikeTurnsShared whichever rider state is active, and the sum
// saturates instead of overflowing.
int endlessmodeGraphics::levelScore() const {
    return saturatingAdd(distanceReward(), engine().shared().get<HeavyBikeTurnsShared>().score);
}

float endlessmodeGraphics::riderZ() const {
    // The rider model hangs below the bike, so the root's position is the one that counts. With
    // neither rider nor bike the start position is returned, which makes distance and reward zero.
    if (auto* p = player.get()) return p->root()->transform().position().z;
    if (auto* b = RaceLinks::bike(engine())) return b->transform().position().z;
    return kStartZ;
}

// Returns the live shared state, so writes through the reference are seen by other components.
// bikeNo 0 selects one state and any other value the second; start sets bikeNo from the rider's
// name, so earlier calls use whatever value the field holds.
RiderShared& endlessmodeGraphics::rider() const {
    SharedState& s = engine().shared();
    if (bikeNo == 0) return s.get<TurnLevelcontrolsShared>();
    return s.get<HeavyBikeTurnControlsShared>();
}

bool endlessmodeGraphics::soundOff() const { return engine().prefs().getInt(key::SoundOff) != 0; }

void endlessmodeGraphics::setListenerVolume(float v) {
    if (AudioBackend* a = engine().audio()) a->setListenerVolume(v);
}

void endlessmodeGraphics::playClick() {
    // The result screens disable this audio source, so clicks after them stay silent even with
    // sound on.
    if (ownAudio_ && ownAudio_->enabled() && !soundOff() && !clickSound.empty()) ownAudio_->playOneShot(clickSound);
}

void endlessmodeGraphics::checkAchievements() {
    // The type lookup also steps in when the reference is set but the component does not accept
    // the operation.
    if (!RaceLinks::call(googlePlayServiceScript.get(), "checkAchievement"))
        RaceLinks::callType(engine(), "gamePlayService", "checkAchievement");
}

void endlessmodeGraphics::analyticsEvent(const char* op) { RaceLinks::callType(engine(), "GameAnalytics", op, levelNumber); }

void endlessmodeGraphics::setText(const Ref<Text>& t, const std::string& s) {
    if (auto* text = t.get()) text->text = s;
}

void endlessmodeGraphics::show(const Ref<GameObject>& o, bool on) {
    // Unset references are skipped, so a scene may leave out panels and buttons.
    if (auto* g = o.get()) g->setActive(on);
}

void endlessmodeGraphics::awake() {
    engine().shared().get<EndlessmodeGraphicsShared>().instance = this;
    // Both audio sources are cached here because start already needs them to apply the sound
    // settings.
    ownAudio_ = gameObject()->getComponent<AudioSource>();
    if (auto* m = BgMusic.get()) music_ = m->getComponent<AudioSource>();
}

void endlessmodeGraphics::start() {
    auto& shared = engine().shared();
    auto& race = shared.get<EndlessmodeGraphicsShared>();
    Preferences& prefs = engine().prefs();

    race.instance = this;
    startTimer = false;
    // tryBoolOnce, levelCompleteAdd and showBanner each let one step happen a single time after
    // start: counting the attempt on completion, paying out the reward, and sending the failure
    // event.
    tryBoolOnce = levelCompleteAdd = showBanner = pauseadd = true;
    WholeDistanceCovered = 0.0f;
    race.crashedOpponent = 0;

    if (music_) {
        if (prefs.getInt(key::MusicOff) != 0) {
            music_->pause();
        } else {
            music_->unPause();
            // unPause resumes a track that was paused; one that is still not playing after that
            // has to be started.
            if (!music_->isPlaying()) music_->play();
        }
    }
    const bool off = soundOff();
    if (ownAudio_) {
        if (off) {
            ownAudio_->pause();
        } else {
            ownAudio_->playOnAwake = true;
        }
        ownAudio_->setEnabled(!off);
    }
    // Pausing and the result screens turn the listener down to 0, so a new race has to set it
    // again.
    setListenerVolume(off ? 0.0f : 1.0f);
    if (auto& links = engine().services().links) links->keepScreenAwake(true);

    levelNumber = prefs.getInt(key::levels);
    show(shieldBtn, LevelCatalogue::shieldAtStart(levelNumber));

    // Pause and game over freeze time with a scale of 0; the race cannot move until this is back
    // at 1.
    engine().time().timeScale = 1.0f;
    engine().time().fixedDeltaTime = 0.02f;
    race.gameMode = game_mode::Idle;

    player = RaceLinks::shownRider(engine());
    if (auto* p = player.get()) {
        const std::string& n = p->name();
        // "Fat" is tested first, so a name holding both words selects 0. With neither word, or no
        // rider at all, bikeNo keeps its configured value.
        if (n.find("Fat") != std::string::npos) bikeNo = 0;
        else if (n.find("Player") != std::string::npos) bikeNo = 1;
    }
    // -1 differs from any real count, so the first update writes the labels even when the count is
    // 0.
    shownCoins_ = shownShields_ = -1;
}

void endlessmodeGraphics::update() {
    auto& shared = engine().shared();
    // Measured from the current position and not summed up, so riding back lowers it again.
    WholeDistanceCovered = riderZ() - kStartZ;

    const int heldCoins = shared.get<HeavyBikeTurnsShared>().coins;
    if (heldCoins != shownCoins_) {
        shownCoins_ = heldCoins;
        setText(gamePlayCoins, std::to_string(heldCoins));
    }
    const RiderShared& r = rider();
    // These copies must be refreshed before the pause handling below, because Paused decides by
    // the fields and not by the shared state.
    death = r.isdead;
    levelClear = r.levelClear;
    if (LevelCatalogue::shieldAtStart(levelNumber)) {
        int s = engine().prefs().getInt(key::shields);
        if (s != shownShields_) {
            shownShields_ = s;
            setText(noOfshield, std::to_string(s));
        }
    }
    started = shared.get<HandleArrowShared>().start;
    // Repeated each frame so that switching sound off during the race takes effect without a
    // restart.
    if (ownAudio_ && soundOff()) ownAudio_->pause();

    // On a desktop the pause binding (P, a controller's Start) works as the back key.
    if (engine().input().backPressed() || engine().input().action("pause")) {
        const auto& weapons = shared.get<WeaponAIShared>();
        const auto& cams = shared.get<PhycamViewsShared>();
        auto closeOffers = [&] {
            Component* w = bundleCloseScript ? bundleCloseScript.get() : weapons.instance.get();
            Component* c = timercloseScript ? timercloseScript.get() : cams.instance.get();
            RaceLinks::call(w, "closeBundle");
            RaceLinks::call(c, "closeTimerBundle");
        };
        // With any of the four offers open the key closes offers; with none open it reaches
        // Paused, which pauses or resumes.
        if (weapons.boostBundleOpened || cams.slowBundleOpened) closeOffers();
        else if (!weapons.ammoBundleOpened && !weapons.shieldBundleOpened) Paused();
        else closeOffers();
    }

    // A window out of focus or minimised pauses the race as the pause button
    // would (once the race can be paused); only the player resumes it.
    auto& race = shared.get<EndlessmodeGraphicsShared>();
    // The Idle test matters because Paused is a toggle: called on a race that is already paused,
    // it would resume it while the window is still in the background.
    if (!engine().input().hasFocus() && race.gameMode == game_mode::Idle) Paused();

    // The return timer runs on real time, so a frozen race still comes back.
    const double now = engine().time().realtimeSinceStartup;
    // Measured even while the timer is off, so that its first step after startTimer is set covers
    // one frame and not the whole race so far.
    race.deltaTime = float(now - double(race.lastframetime));
    race.lastframetime = float(now);
    if (startTimer) {
        adder = std::min(adder + race.deltaTime, kReturnDelay);
        if (adder >= kReturnDelay) levelCompleteFtn();
    }
}

// Toggles between running and paused for the button, the back key and lost focus alike. It does
// nothing while an offer is open, before the race and its tilt control have started, or after a
// death or a cleared finish.
void endlessmodeGraphics::Paused() {
    auto& shared = engine().shared();
    const auto& weapons = shared.get<WeaponAIShared>();
    if (weapons.boostBundleOpened || weapons.ammoBundleOpened || weapons.shieldBundleOpened ||
        shared.get<PhycamViewsShared>().slowBundleOpened)
        return;
    if (levelClear || !started || death || !shared.get<TiltControlShared>().startTiltAfterCam) return;

    show(pausePanel, true);
    statsPanelOpen();
    RiderShared& r = rider();
    // Cash is stored here as the score alone; the distance reward is added when the race is lost
    // or left from the pause.
    r.cash = r.score;
    engine().prefs().setInt(key::cash, r.cash);
    playClick();

    auto& race = shared.get<EndlessmodeGraphicsShared>();
    const bool off = soundOff();
    if (race.gameMode == game_mode::Idle) {
        race.gameMode = game_mode::Pause;
        engine().time().timeScale = 0.0f;
        if (!off) setListenerVolume(0.0f);
        pauseadd = false;
    } else if (race.gameMode == game_mode::Pause) {
        // The panels were shown above before the mode was checked, so the resuming branch has to
        // hide them again.
        show(pausePanel, false);
        show(statsPanel, false);
        race.gameMode = game_mode::Idle;
        engine().time().timeScale = 1.0f;
        if (!off) setListenerVolume(1.0f);
        pauseadd = true;
    }
}

// Goes straight back to a running race, without the guards in Paused and without writing cash.
void endlessmodeGraphics::resumeFtn() {
    playClick();
    engine().shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::Idle;
    engine().time().timeScale = 1.0f;
    show(pausePanel, false);
    show(statsPanel, false);
    pauseadd = true;
    if (!soundOff()) setListenerVolume(1.0f);
}

void endlessmodeGraphics::statsPanelOpen() {
    show(statsPanel, true);
    auto& shared = engine().shared();
    const auto& bikeState = shared.get<HeavyBikeTurnsShared>();
    char km[32];
    // Dividing by 1000 turns z units into the displayed distance: from -900 to 1600 is 2500, shown
    // as "2.50 Km". snprintf cuts an extreme value to fit the buffer.
    std::snprintf(km, sizeof km, "%.2f Km", double(riderZ() - kStartZ) / 1000.0);
    setText(distance, km);
    setText(enemyHit, std::to_string(shared.get<EndlessmodeGraphicsShared>().crashedOpponent));
    setText(enemyHitCash, std::to_string(bikeState.opponentCrashedCash));
    setText(DistanceCash, std::to_string(distanceReward()));
    // Besides filling the label this sets the amount that levelCompleteFtn pays out, so the panel
    // has to be opened before the payout.
    totalCoins = levelScore();
    setText(score, std::to_string(totalCoins));
    setText(coins, std::to_string(bikeState.coins));
    setText(coinCash, std::to_string(bikeState.coinCash));
}

void endlessmodeGraphics::statsPanelClose() { show(statsPanel, false); }

// Handles a lost race: counts the attempt, shows the results, stores score and cash, then silences
// and freezes the race. Preferences are flushed last so that the values written along the way are
// saved together.
void endlessmodeGraphics::gameOverFtn() {
    auto& shared = engine().shared();
    auto& race = shared.get<EndlessmodeGraphicsShared>();
    Preferences& prefs = engine().prefs();
    // The race state is the callers' to set.

    race.try_count = saturatingAdd(race.try_count, 1);
    checkAchievements();

    show(gameOverPanel, true);
    statsPanelOpen();
    show(gamePlayPanel, false);

    const int levelPoints = levelScore();
    prefs.setInt(key::singelLevelScore, levelPoints);
    // A running total across levels: 1200 held and 300 scored here make 1500. Leaving by restart
    // or menu sets the stored value back to 0.
    race.leaderBoardScore = saturatingAdd(race.leaderBoardScore, levelPoints);
    prefs.setInt(key::leaderBoardScore, race.leaderBoardScore);

    RiderShared& r = rider();
    // A score of 400 and a distance reward of 250 are stored as 650.
    r.cash = saturatingAdd(r.score, distanceReward());
    prefs.setInt(key::cash, r.cash);

    if (!soundOff()) {
        setListenerVolume(0.0f);
        if (ownAudio_) ownAudio_->setEnabled(false);
    }
    // SkipMissilePurchase closes this box, and so does BuyMissileLauncher when the purchase goes
    // through.
    if (levelNumber == 8 && !isTrue(prefs, key::missilePurchased)) show(warningBox, true);

    engine().time().timeScale = kEndSlowMotion;
    if (showBanner && !isTrue(prefs, key::bundlePurchase)) {
        showBanner = false;
        analyticsEvent("LevelFailedEvent");
    }
    // This last write decides: the race stands still behind the panel until something such as
    // leaveRace or a new start sets the scale back to 1.
    engine().time().timeScale = 0.0f;
    prefs.flush();
}

// Can run in two passes. The first may stop at the rating prompt, before anything is unlocked or
// paid; the return timer or noFeedbackFtn then calls it again, and with tryBoolOnce cleared it
// goes through to the result screen.
void endlessmodeGraphics::levelCompleteFtn() {
    auto& shared = engine().shared();
    auto& race = shared.get<EndlessmodeGraphicsShared>();
    Preferences& prefs = engine().prefs();

    show(gamePlayPanel, false);
    // Only one result screen: a death after the finish line may have opened another.
    show(canvas, false);
    show(gameOverPanel, false);
    if (tryBoolOnce) {
        tryBoolOnce = false;
        race.try_count = saturatingAdd(race.try_count, 1);
        // Lost races count towards this as well. With five attempts on record this one makes six,
        // and the prompt appears unless the player has already rated.
        if (race.try_count > 5 && !isTrue(prefs, key::hasRated)) {
            show(rateUsPanel, true);
            race.resetAtRatingPrompt();
            return;
        }
    }
    show(rateUsPanel, false);
    checkAchievements();

    setFlag(prefs, key::level2Unlocked, true);
    // Level 1 is covered by the line above. From 2 to 15 the following level opens, so clearing 15
    // unlocks 16, and 16 has no successor.
    if (levelNumber >= 2 && levelNumber <= 15) setFlag(prefs, levelUnlockedKey(levelNumber + 1), true);
    prefs.flush();

    engine().time().timeScale = kEndSlowMotion;
    setListenerVolume(0.0f);
    if (!soundOff() && ownAudio_) ownAudio_->setEnabled(false);

    // From level 16 on there is no next level to offer, so the coming-soon button replaces the
    // usual buttons.
    const bool lastLevel = levelNumber > 15;
    show(levelclearButtons, !lastLevel);
    show(comingSoonButton, lastLevel);
    show(levelCompletePanel, true);

    prefs.setInt(key::singelLevelScore, levelScore());
    RiderShared& r = rider();
    r.cash = saturatingAdd(r.score, distanceReward());

    // The method can be entered more than once, so this flag keeps the cash from being paid twice.
    // The order inside matters too: statsPanelOpen computes totalCoins, which addConsumable then
    // credits.
    if (levelCompleteAdd) {
        statsPanelOpen();
        addConsumable(prefs, Consumable::Cash, totalCoins);
        prefs.flush();
        levelCompleteAdd = false;
        analyticsEvent("LevelCompleteEvent");
    }
    // Unlike game over, the scene keeps moving at normal speed behind the result screen.
    engine().time().timeScale = 1.0f;
}

// The common way out for restart, menu and next level. It books distance, score and cash, chooses
// the scene, and loads it as the very last step, once the preferences are flushed.
void endlessmodeGraphics::leaveRace(Exit exit) {
    auto& shared = engine().shared();
    auto& race = shared.get<EndlessmodeGraphicsShared>();
    auto& bikeChoice = shared.get<BikeSelectionShared>();
    Preferences& prefs = engine().prefs();
    // Read before resetOnLeaving is called on the same shared state, since the cash rule further
    // down depends on it.
    const bool paused = race.gameMode == game_mode::Pause;

    playClick();
    engine().time().timeScale = 1.0f;
    show(loadingPanel, true);

    const int levelPoints = levelScore();
    const int reward = distanceReward();
    RiderShared& r = rider();

    // Moving on to the next level keeps the helmet mark; restart and menu clear it.
    if (exit != Exit::NextLevel) prefs.setInt(key::helmetUsed, 0);
    prefs.setFloat(key::totalDistaneCovered, prefs.getFloat(key::totalDistaneCovered) + WholeDistanceCovered);
    switch (exit) {
    case Exit::Restart:
        race.resetOnLeaving(EndlessmodeGraphicsShared::RaceExit::Restart);
        prefs.setInt(key::leaderBoardScore, 0);
        prefs.setInt(key::cash, r.score);
        break;
    case Exit::Menu:
        race.resetOnLeaving(EndlessmodeGraphicsShared::RaceExit::Menu);
        prefs.setInt(key::leaderBoardScore, 0);
        break;
    case Exit::NextLevel:
        race.resetOnLeaving(EndlessmodeGraphicsShared::RaceExit::NextLevel);
        // Added after the reset, so the level's points are in the total whatever the reset does to
        // it.
        race.leaderBoardScore = saturatingAdd(race.leaderBoardScore, levelPoints);
        break;
    }
    prefs.setInt(key::singelLevelScore, levelPoints);
    // Leaving from the pause has not passed through a result screen, so the distance reward is
    // added here. For a restart this replaces the value written above: score 400 and reward 250
    // store 650 instead of 400.
    if (paused && exit != Exit::NextLevel) prefs.setInt(key::cash, saturatingAdd(r.score, reward));

    std::string next = kLevelSelectScene;
    if (exit == Exit::Restart) {
        // A restart reloads whichever scene is active and falls back to the race scene when the
        // name is empty.
        next = engine().scenes().activeSceneName();
        if (next.empty()) next = kRaceScene;
    } else {
        bikeChoice.backToMode = true;
        // Menu and next level load the same scene; this flag is what tells them apart there.
        bikeChoice.backFromLevel = exit == Exit::NextLevel;
    }
    if (exit == Exit::NextLevel) {
        loadingbar = true;
        levelname = next;
        if (!soundOff()) setListenerVolume(1.0f);
        const int level = prefs.getInt(key::levels);
        // Level 15 moves on to 16, where the number stays.
        if (level <= 15) prefs.setInt(key::levels, level + 1);
    }
    prefs.flush();

    engine().scenes().loadScene(next);
}

void endlessmodeGraphics::restartFtn() { leaveRace(Exit::Restart); }
void endlessmodeGraphics::menuFtn() { leaveRace(Exit::Menu); }
void endlessmodeGraphics::nextLevelFtn() { leaveRace(Exit::NextLevel); }

void endlessmodeGraphics::BuyMissileLauncher() {
    Preferences& prefs = engine().prefs();
    const int wallet = prefs.getInt(key::cash);
    // A wallet equal to the price is enough and ends at 0. When it falls short nothing is written
    // and the warning box stays open behind the message.
    if (wallet < kMissileLauncherPrice) {
        show(notEnoughCash, true);
        return;
    }
    prefs.setInt(key::pistolSelect, 2);
    setFlag(prefs, key::missilePurchased, true);
    prefs.setInt(key::cash, wallet - kMissileLauncherPrice);
    prefs.flush();
    SkipMissilePurchase();
}

void endlessmodeGraphics::SkipMissilePurchase() { show(warningBox, false); }

// The rating is recorded whether or not a link service exists to open the store page. Setting
// startTimer makes update go on to the result screen after kReturnDelay of real time.
void endlessmodeGraphics::yesRate() {
    Preferences& prefs = engine().prefs();
    setFlag(prefs, key::hasRated, true);
    prefs.flush();
    if (auto& links = engine().services().links) links->openUrl(engine().services().setting(kStorePageSetting));
    startTimer = true;
}

// Just swaps the panels; EmailUs or noFeedbackFtn later leads on to the result screen.
void endlessmodeGraphics::noRate() {
    show(rateUsPanel, false);
    show(feedBackPanel, true);
}

void endlessmodeGraphics::feedBackFtn() { noRate(); }

void endlessmodeGraphics::EmailUs() {
    // Without a mail address of our own the help page says where to write.
    const std::string to = engine().services().setting(kSupportEmailSetting);
    if (auto& links = engine().services().links) {
        if (!to.empty())
            links->composeMail(to, kFeedbackSubject, kFeedbackBody);
        else
            AppLinks::openSetting(engine(), setting::helpPageUrl);
    }
    // Set even when no link service is present, so the player still gets on to the result screen.
    startTimer = true;
}

void endlessmodeGraphics::noFeedbackFtn() {
    show(feedBackPanel, false);
    levelCompleteFtn();
}

void endlessmodeGraphics::revivePlayer() {
    auto& race = engine().shared().get<EndlessmodeGraphicsShared>();
    Preferences& prefs = engine().prefs();
    // Past the finish line the level is cleared; a crash there offers no revival.
    if (rider().levelClear) return;
    // The first revival of a player with 0 or 1 helmets raises the stock to 2. The empty-stock
    // branch below can therefore be reached from the second revival on.
    if (race.reviveCounter == 0 && prefs.getInt(key::helmets) <= 1) {
        prefs.setInt(key::helmets, 2);
        prefs.flush();
    }
    race.reviveCounter = saturatingAdd(race.reviveCounter, 1);
    if (prefs.getInt(key::helmets) <= 0) {
        Component* revival = RaceLinks::component(RaceLinks::bike(engine()), "revivePlayer");
        // False covers both a bike without the component and one that does not accept the call.
        if (!RaceLinks::call(revival, "revival")) {
            // No revival component yet: reload the race ourselves.
            const std::string& scene = engine().scenes().activeSceneName();
            engine().scenes().loadScene(scene.empty() ? std::string(kRaceScene) : scene);
        }
    }
    show(canvas, true);
}

// These strings are the names by which fields and operations are looked up at run time. Renaming
// one does not stop the build; lookups by the old name simply no longer find it.
DL_COMPONENT(endlessmodeGraphics) {
    b.field("player", &endlessmodeGraphics::player)
        .field("bikeNo", &endlessmodeGraphics::bikeNo)
        .field("levelNumber", &endlessmodeGraphics::levelNumber)
        .field("gamePlayPanel", &endlessmodeGraphics::gamePlayPanel)
        .field("pausePanel", &endlessmodeGraphics::pausePanel)
        .field("statsPanel", &endlessmodeGraphics::statsPanel)
        .field("gameOverPanel", &endlessmodeGraphics::gameOverPanel)
        .field("levelCompletePanel", &endlessmodeGraphics::levelCompletePanel)
        .field("canvas", &endlessmodeGraphics::canvas)
        .field("loadingPanel", &endlessmodeGraphics::loadingPanel)
        .field("warningBox", &endlessmodeGraphics::warningBox)
        .field("notEnoughCash", &endlessmodeGraphics::notEnoughCash)
        .field("rateUsPanel", &endlessmodeGraphics::rateUsPanel)
        .field("feedBackPanel", &endlessmodeGraphics::feedBackPanel)
        .field("levelclearButtons", &endlessmodeGraphics::levelclearButtons)
        .field("comingSoonButton", &endlessmodeGraphics::comingSoonButton)
        .field("shieldBtn", &endlessmodeGraphics::shieldBtn)
        .field("distance", &endlessmodeGraphics::distance)
        .field("enemyHit", &endlessmodeGraphics::enemyHit)
        .field("enemyHitCash", &endlessmodeGraphics::enemyHitCash)
        .field("DistanceCash", &endlessmodeGraphics::DistanceCash)
        .field("score", &endlessmodeGraphics::score)
        .field("coins", &endlessmodeGraphics::coins)
        .field("coinCash", &endlessmodeGraphics::coinCash)
        .field("gamePlayCoins", &endlessmodeGraphics::gamePlayCoins)
        .field("noOfshield", &endlessmodeGraphics::noOfshield)
        .field("BgMusic", &endlessmodeGraphics::BgMusic)
        .field("clickSound", &endlessmodeGraphics::clickSound)
        .field("bundleCloseScript", &endlessmodeGraphics::bundleCloseScript)
        .field("timercloseScript", &endlessmodeGraphics::timercloseScript)
        .field("googlePlayServiceScript", &endlessmodeGraphics::googlePlayServiceScript)
        .field("started", &endlessmodeGraphics::started)
        .field("death", &endlessmodeGraphics::death)
        .field("levelClear", &endlessmodeGraphics::levelClear)
        .field("WholeDistanceCovered", &endlessmodeGraphics::WholeDistanceCovered)
        .field("totalCoins", &endlessmodeGraphics::totalCoins)
        .field("tryBoolOnce", &endlessmodeGraphics::tryBoolOnce)
        .field("levelCompleteAdd", &endlessmodeGraphics::levelCompleteAdd)
        .field("showBanner", &endlessmodeGraphics::showBanner)
        .field("pauseadd", &endlessmodeGraphics::pauseadd)
        .field("startTimer", &endlessmodeGraphics::startTimer)
        .field("adder", &endlessmodeGraphics::adder)
        .field("loadingbar", &endlessmodeGraphics::loadingbar)
        .field("levelname", &endlessmodeGraphics::levelname)
        .op("Paused", &endlessmodeGraphics::Paused)
        .op("resumeFtn", &endlessmodeGraphics::resumeFtn)
        .op("restartFtn", &endlessmodeGraphics::restartFtn)
        .op("menuFtn", &endlessmodeGraphics::menuFtn)
        .op("nextLevelFtn", &endlessmodeGraphics::nextLevelFtn)
        .op("BuyMissileLauncher", &endlessmodeGraphics::BuyMissileLauncher)
        .op("SkipMissilePurchase", &endlessmodeGraphics::SkipMissilePurchase)
        .op("statsPanelOpen", &endlessmodeGraphics::statsPanelOpen)
        .op("statsPanelClose", &endlessmodeGraphics::statsPanelClose)
        .op("yesRate", &endlessmodeGraphics::yesRate)
        .op("noRate", &endlessmodeGraphics::noRate)
        .op("noFeedbackFtn", &endlessmodeGraphics::noFeedbackFtn)
        .op("feedBackFtn", &endlessmodeGraphics::feedBackFtn)
        .op("EmailUs", &endlessmodeGraphics::EmailUs)
        .op("revivePlayer", &endlessmodeGraphics::revivePlayer)
        .op("gameOverFtn", &endlessmodeGraphics::gameOverFtn)
        .op("levelCompleteFtn", &endlessmodeGraphics::levelCompleteFtn);
}

} // namespace dl
