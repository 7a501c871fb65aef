/*
 * Drives one level's button on the mission screen, from its lock face to the scene load. Saved
 * preferences decide both the look and whether a press counts, and the press checks the unlock
 * flag itself, so it doesn't rely on the face having been painted first. An accepted press saves
 * the chosen level, blocks the button and passes a scene name through levelNam to a delayed load.
 */
#include "frontend/MissionSelection_CS.h"

#include "engine/ui/Button.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "frontend/FrontendShared.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"

namespace dl {

namespace {
// The level number written on the button, 0 when it is not a plain number.
int levelOf(const std::string& text) {
    // Three digits at most keeps n within 999, so the sum can't overflow. "12" goes 1, then 1 * 10
    // + 2 = 12; "1a" gives 0.
    if (text.empty() || text.size() > 3) return 0;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}
} // namespace

void MissionSelection_CS::Locked() {
    levelStatus = "level" + levelNumber + "Unlocked";
    Image* face = playBtnColor.get();
    if (!face) return;
    // The locked branch leaves the tint alone; the unlocked one resets it to white.
    if (!isTrue(engine().prefs(), levelStatus)) {
        face->sprite = playLocked;
    } else {
        face->sprite = playUnlock;
        face->color = Color(1.0f);
    }
}

void MissionSelection_CS::PlayClicked() {
    Engine& e = engine();
    Preferences& prefs = e.prefs();
    const int level = levelOf(levelNumber);
    // Level 0 covers text levelOf rejects, so a badly labelled button does nothing.
    if (level < 1 || !isTrue(prefs, levelUnlockedKey(level))) return;
    prefs.setInt(key::leaderBoardScore, 0);
    auto& map = e.shared().get<LevelPlanesFuncsShared>();
    map.clickeallowed = false;
    map.isPlayClicked = true;
    prefs.setInt(key::levels, level);
    prefs.flush();
    if (GameObject* l = LoadingTexture.get()) l->setActive(true);
    // The load is delayed, so a second press must be blocked meanwhile.
    if (auto* b = gameObject()->getComponent<Button>()) b->interactable = false;
    if (Image* i = playBtnColor.get()) i->setEnabled(false);
    LoadLevel(LevelSelected.empty() ? std::string("desert") : LevelSelected);
    auto& bikes = e.shared().get<BikeSelectionShared>();
    // Runs before the scene changes, since LoadLevel only schedules it. Clearing the flag makes
    // this happen once per return.
    if (bikes.backFromLevel) {
        if (!isTrue(prefs, key::bundlePurchase)) log().info("showing admob interstitial");
        bikes.backFromLevel = false;
    }
}

void MissionSelection_CS::LoadLevel(const std::string& name) {
    // Kept in a field because startLvl takes no argument.
    levelNam = name;
    invoke("startLvl", kLoadDelay);
}

void MissionSelection_CS::startLvl() { engine().scenes().loadScene(levelNam); }

DL_COMPONENT(MissionSelection_CS) {
    b.field("playBtnColor", &MissionSelection_CS::playBtnColor)
        .field("playUnlock", &MissionSelection_CS::playUnlock)
        .field("playLocked", &MissionSelection_CS::playLocked)
        .field("levelNumber", &MissionSelection_CS::levelNumber)
        .field("LevelSelected", &MissionSelection_CS::LevelSelected)
        .field("LoadingTexture", &MissionSelection_CS::LoadingTexture)
        .field("levelStatus", &MissionSelection_CS::levelStatus)
        .field("levelNam", &MissionSelection_CS::levelNam)
        .op("Locked", &MissionSelection_CS::Locked)
        .op("PlayClicked", &MissionSelection_CS::PlayClicked)
        .op("LoadLevel", &MissionSelection_CS::LoadLevel)
        .op("startLvl", &MissionSelection_CS::startLvl);
}

} // namespace dl
