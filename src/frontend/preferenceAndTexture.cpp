/*
 * Derives a level button's number and profile key from its object's name, then picks the lock or
 * the coloured ring from the profile. The start step seeds the first level's key and calls the
 * refresh, which can be run again later because it rebuilds its values from scratch.
 */
#include "frontend/preferenceAndTexture.h"

#include "engine/runtime/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "profile/ProfileKeys.h"

namespace dl {

void preferenceAndTexture::start() {
    Preferences& prefs = engine().prefs();
    // Written only when the key is absent, and before refresh() reads it.
    if (!prefs.hasKey(key::level1Unlocked)) setFlag(prefs, key::level1Unlocked, true);
    refresh();
}

void preferenceAndTexture::refresh() {
    Preferences& prefs = engine().prefs();
    const std::string& name = gameObject()->name();
    // Drops the first five characters: "level7" gives "7", and a name of five or fewer gives an
    // empty string.
    levelNumber = name.size() > 5 ? name.substr(5) : std::string();
    levelNumberINT = 0;
    for (char c : levelNumber) {
        // The size check comes before the multiplication, so the number can't overflow; a
        // non-digit or a too long number falls back to 0.
        if (c < '0' || c > '9' || levelNumberINT > 1000) {
            levelNumberINT = 0;
            break;
        }
        levelNumberINT = levelNumberINT * 10 + (c - '0');
    }
    preferenceName = name;
    levelUnlocked = name + "Unlocked";
    GameObject* lock = gameObject()->findChild("Lock");
    GameObject* ring = gameObject()->findChild("Ring");
    if (!isTrue(prefs, levelUnlocked)) {
        if (lock) lock->setActive(true);
        if (ring) ring->setActive(false);
        return;
    }
    if (lock) lock->setActive(false);
    if (ring) {
        ring->setActive(true);
        // Level 7 is green once level 8's key is set, orange until then.
        if (auto* img = ring->getComponent<Image>())
            img->color = isTrue(prefs, levelUnlockedKey(levelNumberINT + 1)) ? green : orange;
    }
}

DL_COMPONENT(preferenceAndTexture) {
    b.field("orange", &preferenceAndTexture::orange)
        .field("green", &preferenceAndTexture::green)
        .field("levelNumber", &preferenceAndTexture::levelNumber)
        .field("levelNumberINT", &preferenceAndTexture::levelNumberINT)
        .field("preferenceName", &preferenceAndTexture::preferenceName)
        .field("levelUnlocked", &preferenceAndTexture::levelUnlocked)
        .op("refresh", &preferenceAndTexture::refresh);
}

} // namespace dl
