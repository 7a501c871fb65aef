/*
 * Runs the garage: a step-by-step wizard for bike, colour, shirt, bat and pistol, then the level
 * selection. The field bike (0 heavy, 1 harley) decides which panels, arrows, sprites and camera
 * target apply, and characteristicNumber is the wizard step that applyStep turns into visible
 * panels. Each frame glides the camera to its target and handles the back key, which undoes one
 * layer per press. While bundlePanelActive is set, the bike, panel and next buttons that check it
 * do nothing.
 */
#include "frontend/storeBtnHandlers.h"

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "frontend/FrontUi.h"
#include "frontend/FrontendShared.h"
#include "frontend/missionMapView.h"
#include "frontend/weaponHandler.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"

namespace dl {

using front::show;

void storeBtnHandlers::awake() {
    Engine& e = engine();
    audio_ = gameObject()->getComponent<AudioSource>();
    // A music object set in the scene is kept; the lookup by name is only a fallback.
    if (!bgMusic) bgMusic = e.find("AdAndMusic");
    if (GameObject* cam = e.findWithTag("MainCamera")) {
        // The camera's place at awake is the view of the heavy bike, and later targets are
        // measured from it.
        cameraHome_ = cameraTarget_ = cam->transform().position();
        cameraKnown_ = true;
    }
    // The player may drag the preview bikes about, so the camera glides by the gap they were set at.
    if (heavyBike && harleyBike) bikeGap_ = harleyBike->transform().position() - heavyBike->transform().position();
    const bool cruiser = e.shared().get<BikeSelectionShared>().cruiser();
    show(heavyBike, true);
    show(harleyBike, true);
    bike = cruiser ? 1 : 0;
    show(arrowLeft, cruiser);
    show(arrowRight, !cruiser);
    statSprites(cruiser);
    // A cruiser chosen earlier is on view from the start, so the camera has to be sent over to it.
    if (cruiser) invoke("Move_Camera", 0.1f);
    GameObject* m = bgMusic.get();
    if (auto* music = m ? m->getComponent<AudioSource>() : nullptr) {
        int off = e.prefs().getInt(key::MusicOff);
        if (off == 0 && !music->isPlaying()) music->play();
        if (off == 1) music->pause();
    }
}

void storeBtnHandlers::start() {
    front::setSprite(plusBG, plusTexture);
    bundlePanelActive = false;
    counter = 0;
    show(heavybikeColorPanel, false);
    show(harleybikeColorPanel, false);
    // Shows the panels of the current step; it comes after both colour panels are hidden because
    // step 1 turns one of them on again.
    applyStep();
}

void storeBtnHandlers::statSprites(bool cruiser) {
    front::setSprite(acceleration, cruiser ? harleyBikeAcceleration : heavyBikeAcceleration);
    front::setSprite(handling, cruiser ? harleyBikeHandling : heavyBikeHandling);
    front::setSprite(power, cruiser ? harleyBikePower : heavyBikePower);
}

void storeBtnHandlers::Move_Camera() {
    // Any value of bike other than 1 counts as the heavy bike's view.
    int view = bike == 1 ? 1 : 0;
    // If the rig takes the call, it does the move and our own target is left alone.
    if (RaceLinks::callType(engine(), "cameraMove", "cameraSwitchFtn", view)) return;
    // Without the garage camera rig, glide our camera along by the gap between the two bikes.
    if (!cameraKnown_ || !heavyBike || !harleyBike) return;
    // Only the target is set here; update() does the moving. Measuring from the home position
    // means that repeated calls don't add up.
    cameraTarget_ = cameraHome_ + (view == 1 ? bikeGap_ : Vec3(0.0f));
}

bool storeBtnHandlers::levelSelectionShowing() const { return front::shown(levelselection); }

void storeBtnHandlers::update() {
    Engine& e = engine();
    missionMapView* mapView = missionMap.get();
    const bool onMap = mapView && mapView->isOpen;
    // While the map is open it has placed the camera itself, and a glide would pull it back to the
    // garage.
    if (cameraKnown_ && !onMap)
        if (GameObject* cam = e.findWithTag("MainCamera")) {
            Vec3 p = cam->transform().position();
            // The step is a share of the remaining gap: at 1/60 s it is a tenth. The cap at 1
            // makes a frame longer than 1/6 s land on the target and not beyond it.
            if (glm::length(cameraTarget_ - p) > 0.001f)
                cam->transform().setPosition(p + (cameraTarget_ - p) * std::min(1.0f, e.time().deltaTime * 6.0f));
        }
    if (!front::backPressed(e)) return;
    weaponHandler* w = weaponhandler.get();
    // From here the order of the tests is the order of the layers: warning, cash bundle, preview,
    // level selection, then the main menu. Each one returns, so a press undoes a single layer.
    if (front::shown(warningBox)) {
        show(warningBox, false);
        return;
    }
    const bool levels = levelSelectionShowing();
    if (bundlePanelActive) {
        // Over the level selection the press is used up without closing the bundle.
        if (!levels) cashCloseFtn();
        return;
    }
    // Adding the flags tells one open preview from several; exactly one is cancelled.
    const int previews = w ? int(w->purchasingCostume) + int(w->axePanelPurchasing) + int(w->gunPanelPurchasing) : 0;
    if (previews == 1) {
        if (w->purchasingCostume)
            w->cancelBikeCostume();
        else if (w->axePanelPurchasing)
            w->cancelaxePanelPurchasing();
        else
            w->cancelgunPanelpurchasing();
        return;
    }
    // With two or three previews flagged, the press is ignored and doesn't fall through to leaving
    // the scene.
    if (previews > 1) return;
    if (levels) {
        // On the map, back first deselects a place (the map does that), then returns to the list.
        if (!e.shared().get<LevelPlanesFuncsShared>().playBtnClicked) {
            if (onMap)
                mapView->close();
            else
                leaveLevelSelection();
        }
        return;
    }
    e.scenes().loadScene("mainMenu3");
}

void storeBtnHandlers::leaveLevelSelection() {
    Engine& e = engine();
    // The shared flag is cleared together with hiding the panel; nextBtnFtn and option 2 of
    // changeStoreOptionsFtn set it.
    e.shared().get<StoreBtnHandlersShared>().levelSelectionActive = false;
    show(levelselection, false);
    show(wizardCanvas, true);
    // Brings back the panel of the selected type: 0 and 1 share the bike panel, 2 is the bat and 3
    // the pistol. Other values show none.
    if (selectedType == 0 || selectedType == 1)
        show(bikePanel, true);
    else if (selectedType == 2)
        show(batPanel, true);
    else if (selectedType == 3)
        show(pistolPanel, true);
    // Only the arrow leading to the other bike is shown, as nextBike and previousBike leave it.
    show(arrowLeft, bike == 1);
    show(arrowRight, bike == 0);
    show(bike == 1 ? harleybikeColorPanel : heavybikeColorPanel, true);
    show(bike == 1 ? heavybikeColorPanel : harleybikeColorPanel, false);
    show(bikeModel, true);
    // The wizard comes back on its last step, so the way on stays in reach.
    characteristicNumber = kSteps - 1;
    applyStep();
}

// The on-screen counterpart of the back key, with a shorter chain: it doesn't look at the
// previews, and it closes an open map even when a place is chosen.
void storeBtnHandlers::backBtn() {
    if (front::shown(warningBox)) {
        show(warningBox, false);
        return;
    }
    if (levelSelectionShowing()) {
        if (missionMapView* m = missionMap.get(); m && m->isOpen)
            m->close();
        else
            leaveLevelSelection();
        return;
    }
    // An open cash bundle keeps the button from leaving the scene.
    if (!bundlePanelActive) engine().scenes().loadScene("mainMenu3");
}

void storeBtnHandlers::home() { engine().scenes().loadScene("mainMenu3"); }

void storeBtnHandlers::NextPlayerCharacteristic() {
    // A choice that is not owned keeps the wizard where it is until it is bought or cancelled.
    if (GameObject* n = nextItem.get(); n && !n->activeSelf() && characteristicNumber >= 1 && characteristicNumber <= 4)
        return;
    // On the last step the number stays put, but the step is applied again and the click still
    // sounds.
    if (characteristicNumber < kSteps - 1) characteristicNumber += 1;
    applyStep();
    btnClicksound();
}

void storeBtnHandlers::PreviousPlayerCharacteristic() {
    // Going back has no ownership check and stops at step 0.
    if (characteristicNumber > 0) characteristicNumber -= 1;
    applyStep();
    btnClicksound();
}

// A step mostly switches only its own panels and those of its neighbours. Step 2, for example,
// hides the colour panels of step 1 and the bat panel of step 3. Moving by one step at a time
// therefore leaves no stale panel, while a jump has to hide the rest itself.
void storeBtnHandlers::applyStep() {
    const bool cruiser = bike == 1;
    switch (characteristicNumber) {
    case 0:
        show(bikeSpecs, true);
        show(cruiser ? arrowLeft : arrowRight, true);
        show(cruiser ? arrowRight : arrowLeft, false);
        show(heavybikeColorPanel, false);
        show(harleybikeColorPanel, false);
        // There is no step before this one, so the way back is hidden; step 1 shows it again.
        show(previousItem, false);
        break;
    case 1:
        show(cruiser ? harleybikeColorPanel : heavybikeColorPanel, true);
        show(cruiser ? heavybikeColorPanel : harleybikeColorPanel, false);
        show(previousItem, true);
        show(bikeSpecs, false);
        // Both arrows go, as the bike is chosen in step 0 only.
        show(arrowLeft, false);
        show(arrowRight, false);
        show(shirtPanel, false);
        break;
    case 2:
        show(shirtPanel, true);
        show(heavybikeColorPanel, false);
        show(harleybikeColorPanel, false);
        show(batPanel, false);
        show(batSpecs, false);
        break;
    case 3:
        show(batPanel, true);
        show(batSpecs, true);
        show(shirtPanel, false);
        show(pistolPanel, false);
        show(weaponSpecs, false);
        break;
    case 4:
        show(pistolPanel, true);
        show(weaponSpecs, true);
        // Needed when coming back from step 5, which hides this button.
        show(nextItem, true);
        show(batPanel, false);
        show(batSpecs, false);
        show(startButton, false);
        break;
    case 5:
        show(startButton, true);
        show(pistolPanel, false);
        show(weaponSpecs, false);
        show(nextItem, false);
        break;
    // A number outside the steps leaves the panels as they are.
    default:
        break;
    }
}

void storeBtnHandlers::nextBike() {
    // The check on bike makes a second press harmless: only a switch from the heavy bike is
    // carried out.
    if (bundlePanelActive || bike != 0) return;
    // The choice is also kept in shared state, where awake() reads it through cruiser().
    engine().shared().get<BikeSelectionShared>().bikeCount = BikeSelectionShared::kCruiserBike;
    bike = 1;
    show(arrowRight, false);
    show(arrowLeft, true);
    statSprites(true);
    // Move_Camera and dressCode both read the field bike, so it has to be changed before they are
    // called.
    Move_Camera();
    dressCode();
    if (weaponHandler* w = weaponhandler.get()) w->resettingBars();
}

void storeBtnHandlers::previousBike() {
    // The mirror of nextBike: it acts only when the harley is on view.
    if (bundlePanelActive || bike != 1) return;
    engine().shared().get<BikeSelectionShared>().bikeCount = BikeSelectionShared::kHeavyBike;
    bike = 0;
    show(arrowLeft, false);
    show(arrowRight, true);
    statSprites(false);
    Move_Camera();
    dressCode();
    if (weaponHandler* w = weaponhandler.get()) w->resettingBars();
}

void storeBtnHandlers::bikeClicked() {
    if (bundlePanelActive) return;
    if (weaponHandler* w = weaponhandler.get()) w->resetBikePanlePrice();
    show(bikePanel, true);
    show(batPanel, false);
    show(pistolPanel, false);
    // The colour panel belongs to the bike on view, as each bike has its own.
    show(bike == 1 ? harleybikeColorPanel : heavybikeColorPanel, true);
    show(shirtPanel, false);
}

void storeBtnHandlers::shirtClicked() {
    if (bundlePanelActive) return;
    if (weaponHandler* w = weaponhandler.get()) w->resetDressPanlePrice();
    show(bikePanel, true);
    show(batPanel, false);
    show(pistolPanel, false);
    show(shirtPanel, true);
    // Both colour panels are hidden, so it doesn't matter which bike is on view.
    show(heavybikeColorPanel, false);
    show(harleybikeColorPanel, false);
}

// Option 0 opens the bats, 1 the pistols and 2 the level selection; other numbers do nothing.
// Unlike nextBtnFtn, option 2 leaves the wizard canvas and the right arrow alone.
void storeBtnHandlers::changeStoreOptionsFtn(int option) {
    weaponHandler* w = weaponhandler.get();
    if (option == 0) {
        show(batPanel, true);
        show(bikePanel, false);
        show(pistolPanel, false);
        show(arrowLeft, false);
        if (w) w->resetBatPanelPrice();
    } else if (option == 1) {
        show(pistolPanel, true);
        show(bikePanel, false);
        show(batPanel, false);
        if (w) w->resetPistolPanelPrice();
    } else if (option == 2) {
        show(levelselection, true);
        show(bikePanel, false);
        show(batPanel, false);
        show(pistolPanel, false);
        show(arrowLeft, false);
        show(bikeModel, false);
        engine().shared().get<StoreBtnHandlersShared>().levelSelectionActive = true;
    }
}

void storeBtnHandlers::nextBtnFtn() {
    if (bundlePanelActive) return;
    Engine& e = engine();
    show(levelselection, true);
    show(bikePanel, false);
    show(batPanel, false);
    show(pistolPanel, false);
    show(arrowLeft, false);
    show(arrowRight, false);
    show(bikeModel, false);
    // The wizard is hidden as a whole here; leaveLevelSelection shows it again.
    show(wizardCanvas, false);
    e.shared().get<StoreBtnHandlersShared>().levelSelectionActive = true;
    // Without an analytics service the logging is skipped and the level selection still opens.
    if (auto& a = e.services().analytics) {
        Preferences& p = e.prefs();
        // The value is joined straight to the prefix, so bike 1 logs "5.1.031".
        a->logEvent("5.1.03" + std::to_string(bike));
        a->logEvent("5.1.03" + p.getString(key::bikeColor));
        a->logEvent("5.1.03" + p.getString(key::shirtColor));
        a->logEvent("5.1.03" + p.getString(key::batColor));
        a->logEvent("5.1.03" + std::to_string(p.getInt(key::batSelect)));
        a->logEvent("5.1.03" + std::to_string(p.getInt(key::pistolSelect)));
    }
}

void storeBtnHandlers::cashBundleFtn() {
    if (bundlePanelActive) return;
    show(cashBundlePanel, true);
    // The flag and the panel must change together, since the other handlers test the flag and not
    // the panel.
    bundlePanelActive = true;
}

void storeBtnHandlers::cashCloseFtn() {
    show(cashBundlePanel, false);
    bundlePanelActive = false;
}

void storeBtnHandlers::btnClicksound() { front::clickSound(engine(), audio_, clickSound); }

void storeBtnHandlers::dressCode() {
    GameObject* model = (bike == 1 ? harleyBike : heavyBike).get();
    if (!model) return;
    // The texture name is the bike's prefix plus the colour: a colour "Red" on the harley gives
    // "harleyRed".
    bikeTexture = std::string(bike == 1 ? "harley" : "heavy") + currentBikeColor;
    bikerTexture = currentShirt;
    GameObject* body = front::findDeep(model, bike == 1 ? "bike_body" : "bike_crb");
    // Where the body has a "paint" child only that part is recoloured; otherwise the texture goes
    // on the whole body.
    if (body) front::setTextureDeep(body->findChild("paint") ? body->findChild("paint") : body, bikeTexture);
    // The outfit goes on the rider figure's skin ("biker-v3" in our rider prefab).
    GameObject* rider = front::findDeep(model, "biker_fat-022");
    // The second name is tried only when the first is not in the model; if neither is there, the
    // outfit is skipped.
    if (!rider) rider = front::findDeep(model, "biker-v3");
    if (rider) front::setTextureDeep(rider, bikerTexture);
}

DL_COMPONENT(storeBtnHandlers) {
    using S = storeBtnHandlers;
    // These strings are the names the members are registered under. awake() passes "Move_Camera"
    // to invoke as text, so that op's name and the call have to be changed together.
    b.field("bikePanel", &S::bikePanel).field("shirtPanel", &S::shirtPanel).field("batPanel", &S::batPanel)
        .field("pistolPanel", &S::pistolPanel).field("heavybikeColorPanel", &S::heavybikeColorPanel)
        .field("harleybikeColorPanel", &S::harleybikeColorPanel).field("levelselection", &S::levelselection)
        .field("bikeModel", &S::bikeModel).field("heavyBike", &S::heavyBike).field("harleyBike", &S::harleyBike)
        .field("arrowLeft", &S::arrowLeft).field("arrowRight", &S::arrowRight).field("nextItem", &S::nextItem)
        .field("previousItem", &S::previousItem).field("startButton", &S::startButton)
        .field("bikeSpecs", &S::bikeSpecs).field("batSpecs", &S::batSpecs).field("weaponSpecs", &S::weaponSpecs)
        .field("cashBundlePanel", &S::cashBundlePanel).field("warningBox", &S::warningBox)
        .field("bgMusic", &S::bgMusic).field("wizardCanvas", &S::wizardCanvas)
        .field("acceleration", &S::acceleration).field("handling", &S::handling).field("power", &S::power)
        .field("heavyBikeAcceleration", &S::heavyBikeAcceleration).field("heavyBikeHandling", &S::heavyBikeHandling)
        .field("heavyBikePower", &S::heavyBikePower).field("harleyBikeAcceleration", &S::harleyBikeAcceleration)
        .field("harleyBikeHandling", &S::harleyBikeHandling).field("harleyBikePower", &S::harleyBikePower)
        .field("plusBG", &S::plusBG).field("plusTexture", &S::plusTexture).field("clickSound", &S::clickSound)
        .field("weaponhandler", &S::weaponhandler).field("missionMap", &S::missionMap)
        .field("bike", &S::bike).field("characteristicNumber", &S::characteristicNumber)
        .field("bundlePanelActive", &S::bundlePanelActive).field("currentShirt", &S::currentShirt)
        .field("currentBikeColor", &S::currentBikeColor).field("bikerTexture", &S::bikerTexture)
        .field("bikeTexture", &S::bikeTexture).field("selectedType", &S::selectedType).field("counter", &S::counter)
        .op("NextPlayerCharacteristic", &S::NextPlayerCharacteristic)
        .op("PreviousPlayerCharacteristic", &S::PreviousPlayerCharacteristic).op("previousBike", &S::previousBike)
        .op("nextBike", &S::nextBike).op("bikeClicked", &S::bikeClicked).op("shirtClicked", &S::shirtClicked)
        .op("changeStoreOptionsFtn", &S::changeStoreOptionsFtn).op("nextBtnFtn", &S::nextBtnFtn)
        .op("backBtn", &S::backBtn).op("home", &S::home).op("cashBundleFtn", &S::cashBundleFtn)
        .op("cashCloseFtn", &S::cashCloseFtn).op("btnClicksound", &S::btnClicksound).op("dressCode", &S::dressCode)
        .op("Move_Camera", &S::Move_Camera).op("ShowTopCenterBanner", &S::ShowTopCenterBanner)
        .op("HideTopCenterBanner", &S::HideTopCenterBanner);
}

} // namespace dl
