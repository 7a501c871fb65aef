#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace dl {

class Image;
class AudioSource;
class weaponHandler;
class missionMapView;

// The garage "bikeSelectLevel 2": the six-step wizard (bike kind, paint,
// outfit, melee weapon, firearm, start), the bike-kind switch, the 3D preview
// dressed in the chosen paint and outfit, the cash offer, the back key, and
// the hand-over to the level list.
class storeBtnHandlers : public Component {
public:
    static constexpr int kSteps = 6;

    Ref<GameObject> bikePanel, shirtPanel, batPanel, pistolPanel, heavybikeColorPanel, harleybikeColorPanel;
    Ref<GameObject> levelselection, bikeModel, heavyBike, harleyBike, arrowLeft, arrowRight;
    Ref<GameObject> nextItem, previousItem, startButton, bikeSpecs, batSpecs, weaponSpecs;
    Ref<GameObject> cashBundlePanel, warningBox, bgMusic;
    Ref<GameObject> wizardCanvas; // the store's canvas; hidden while the race sends us to the level list
    Ref<Image> acceleration, handling, power;
    std::string heavyBikeAcceleration, heavyBikeHandling, heavyBikePower;
    std::string harleyBikeAcceleration, harleyBikeHandling, harleyBikePower;
    Ref<Image> plusBG;
    std::string plusTexture;
    std::string clickSound;
    Ref<weaponHandler> weaponhandler;
    Ref<missionMapView> missionMap; // the level list's map view, when the scene has one

    int bike = 0; // 0 heavy bike, 1 cruiser on show
    int characteristicNumber = 0;
    bool bundlePanelActive = false;
    std::string currentShirt, currentBikeColor;
    std::string bikerTexture, bikeTexture;
    int selectedType = 0;
    int counter = 0;

    void awake() override;
    void start() override;
    void update() override;

    void NextPlayerCharacteristic();
    void PreviousPlayerCharacteristic();
    void previousBike();
    void nextBike();
    void bikeClicked();
    void shirtClicked();
    void changeStoreOptionsFtn(int option);
    void nextBtnFtn();
    void backBtn();
    void home();
    void cashBundleFtn();
    void cashCloseFtn();
    void btnClicksound();
    void dressCode();
    void Move_Camera();
    void ShowTopCenterBanner() {}
    void HideTopCenterBanner() {}

    void applyStep();
    bool levelSelectionShowing() const;

private:
    void leaveLevelSelection();
    void statSprites(bool cruiser);
    AudioSource* audio_ = nullptr;
    Vec3 cameraHome_{0.0f};
    Vec3 cameraTarget_{0.0f};
    Vec3 bikeGap_{0.0f};
    bool cameraKnown_ = false;
};

} // namespace dl
