/*
 * Runs the level choice screen: it remembers the chosen level in the profile, shows its texts,
 * moves the marker and slides the strip of level buttons. Play stores the level, shows the loading
 * screen and, after a delay, starts a background load whose progress update prints. The race scene
 * is the same for every level, so the stored number is what tells the levels apart.
 */
#include "frontend/levelScript.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "frontend/FrontUi.h"
#include "profile/ProfileKeys.h"

namespace dl {

// Left edge of the strip for the stop that shows a level; later levels lie further left. Levels 5
// to 7 share -1431, and anything above 15 uses the last stop.
float levelScript::stripX(int level) {
    if (level <= 2) return 0.0f;
    if (level <= 4) return -490.0f;
    if (level <= 7) return -1431.0f;
    if (level <= 10) return -2490.0f;
    if (level <= 12) return -3521.0f;
    if (level <= 15) return -4457.0f;
    return -4992.0f;
}

void levelScript::awake() {
    Preferences& prefs = engine().prefs();
    if (!prefs.hasKey(key::levels)) prefs.setInt(key::levels, 1);
    // Both unlock flags are written only when the first is absent, so a returning player's
    // progress is not locked again.
    if (!prefs.hasKey(key::level1Unlocked)) {
        setFlag(prefs, key::level1Unlocked, true);
        setFlag(prefs, key::level2Unlocked, false);
    }
    // Measured before the strip is first moved, since placeStrip needs the width to set the right
    // edge.
    if (Image* strip = panelParent.get())
        if (auto* r = strip->gameObject()->getComponent<UIRect>()) stripWidth_ = r->offsetMax.x - r->offsetMin.x;
}

void levelScript::start() { playClickBool = false; }

// Moves both edges together so the strip keeps its width: x = -490 with a width of 6000 puts the
// right edge at 5510.
void levelScript::placeStrip(float x) {
    if (Image* strip = panelParent.get())
        if (auto* r = strip->gameObject()->getComponent<UIRect>()) {
            r->offsetMin = Vec2(x, 0.0f);
            r->offsetMax = Vec2(x + stripWidth_, 0.0f);
        }
}

void levelScript::onEnable() {
    int level = engine().prefs().getInt(key::levels);
    // A stored 0, also what a missing number is taken as, opens level 1.
    levelNumber = level == 0 ? 1 : level;
    levelSelection(levelNumber);
    placeStrip(stripX(levelNumber));
}

// Moves one stop without changing the chosen level. A negative direction goes back, anything else
// goes forward, and the ends do not wrap.
void levelScript::scrollStrip(int direction) {
    // The first level of each stop in stripX; the two must change together, along with the count
    // of 7 below.
    static constexpr int kStops[] = {1, 3, 5, 8, 11, 13, 16};
    Image* strip = panelParent.get();
    auto* r = strip ? strip->gameObject()->getComponent<UIRect>() : nullptr;
    if (!r) return;
    const float x = r->offsetMin.x;
    int at = 0;
    // Finds the last stop not left of the strip, with 0.5 of slack for rounding. At -700 that is
    // stop 1 (-490), so forward leads to -1431 and back to 0.
    for (int i = 0; i < 7; ++i)
        if (stripX(kStops[i]) >= x - 0.5f) at = i;
    at = std::clamp(at + (direction < 0 ? -1 : 1), 0, 6);
    placeStrip(stripX(kStops[at]));
}

void levelScript::levelSelection(int level) {
    levelNumber = level;
    Preferences& prefs = engine().prefs();
    prefs.setInt(key::levels, level);
    prefs.flush();
    const std::size_t i = std::size_t(level - 1);
    // Level 0 would wrap i to a huge value, so the texts are skipped below 1. Each list is checked
    // by itself, and a short one leaves its old text standing.
    if (level >= 1) {
        if (i < levelObjs.size()) front::setText(levelObjText, levelObjs[i]);
        if (i < levelNames.size()) front::setText(levelNameText, levelNames[i]);
        if (i < levelDistance.size()) front::setText(levelDistText, levelDistance[i]);
    }
    Image* marker = selectedImg.get();
    GameObject* button = nullptr;
    // The level buttons live on the strip; look there first, then anywhere.
    if (Image* strip = panelParent.get()) button = strip->gameObject()->findChild("level" + std::to_string(level));
    if (!button) button = engine().find("level" + std::to_string(level));
    // As a child of the button, the marker travels with it when the strip slides.
    if (marker && button) marker->gameObject()->transform().setParent(&button->transform(), false);
}

void levelScript::PlayClicked() {
    // A second press while the load is pending is ignored; start makes the button work again.
    if (playClickBool) return;
    playClickBool = true;
    Preferences& prefs = engine().prefs();
    prefs.setInt(key::leaderBoardScore, 0);
    prefs.setInt(key::levels, levelNumber);
    prefs.flush();
    front::show(LevelLoading, true);
    LoadLevel("desert");
}

void levelScript::BuyMissileLauncher() {
    Preferences& prefs = engine().prefs();
    const int cash = prefs.getInt(key::cash);
    // The exact price is enough and leaves 0 cash.
    if (cash <= kMissileLauncherPrice - 1) return;
    prefs.setInt(key::pistolSelect, 2);
    setFlag(prefs, key::missilePurchased, true);
    prefs.setInt(key::cash, cash - kMissileLauncherPrice);
    // Weapon choice, ownership and payment are flushed together, before the race is started by
    // PlayClicked.
    prefs.flush();
    PlayClicked();
}

void levelScript::LoadLevel(const std::string& name) {
    // Kept in a field because the delayed call passes no argument; startLvl reads it when it runs.
    levelNam = name;
    invoke("startLvl", kLoadDelay);
}

void levelScript::startLvl() { asyncvar = engine().scenes().loadSceneAsync(levelNam); }

void levelScript::update() {
    // asyncvar stays empty during the delay, so the text does not change until the load has been
    // issued.
    if (!playClickBool || !asyncvar) return;
    int percent = int(asyncvar->progress * 100.0f);
    // The fraction is cut off, so 0.456 shows 45%, and the text is rebuilt just when the whole
    // number changes.
    if (percent == shownPercent_) return;
    shownPercent_ = percent;
    front::setText(Loadingtext, "Loading... " + std::to_string(percent) + "%");
}

DL_COMPONENT(levelScript) {
    b.field("levelObjs", &levelScript::levelObjs)
        .field("levelNames", &levelScript::levelNames)
        .field("levelDistance", &levelScript::levelDistance)
        .field("levelObjText", &levelScript::levelObjText)
        .field("levelNameText", &levelScript::levelNameText)
        .field("levelDistText", &levelScript::levelDistText)
        .field("selectedImg", &levelScript::selectedImg)
        .field("panelParent", &levelScript::panelParent)
        .field("LevelLoading", &levelScript::LevelLoading)
        .field("Loadingtext", &levelScript::Loadingtext)
        .field("levelNumber", &levelScript::levelNumber)
        .field("playClickBool", &levelScript::playClickBool)
        .field("levelNam", &levelScript::levelNam)
        .op("levelSelection", &levelScript::levelSelection)
        .op("LetsGo", &levelScript::LetsGo)
        .op("PlayClicked", &levelScript::PlayClicked)
        .op("BuyMissileLauncher", &levelScript::BuyMissileLauncher)
        .op("LoadLevel", &levelScript::LoadLevel)
        .op("startLvl", &levelScript::startLvl)
        .op("scrollStrip", &levelScript::scrollStrip)
        // The background load's progress, read-only (-1 before one is issued): a handle is not scene data.
        .property<float>(
            "asyncvar", [](const levelScript& c) { return c.asyncvar ? c.asyncvar->progress : -1.0f; }, [](levelScript&, const float&) {});
}

} // namespace dl
