#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace dl {

class Image;
class Text;
class AudioSource;
class storeBtnHandlers;

// The garage's items: choosing paints, outfits, melee weapons and firearms,
// their prices, lock icons, highlight and stat bars, and buying with coins.
// A choice that is not owned shows its price and a buy button and hides Next.
class weaponHandler : public Component {
public:
    static constexpr int kAxePrice = 10000;
    static constexpr int kShotgunPrice = 50000;
    static constexpr int kLauncherPrice = 70000;

    Ref<Image> damage, range, batDamage, batrange;
    Ref<Text> priceText;
    Ref<GameObject> cart, buyItem, closePurchase, backBtnImage;
    Ref<GameObject> bikeImage, shirtImage;
    Ref<GameObject> insufficientCash;
    Ref<Text> cash;
    Ref<storeBtnHandlers> dressPlayer;
    std::vector<Ref<GameObject>> shirtsLock;
    Ref<GameObject> axeLock, batYellowLock, batBlueLock, batRedLock, shotgunLock, pistolLock, missileLock;
    Ref<GameObject> greyBikeLock, redBikeLock, blueBikeLock, blackBikeLock;
    Ref<GameObject> greyHarleyLock, redHarleyLock, blueHarleyLock, orangeHarleyLock;
    std::vector<Ref<Image>> heavybikeBarImage, harleybikeBarImage, bikerBarImage, batBarImage, pistolBarImage;
    Color green{0.35f, 0.85f, 0.35f, 1.0f};
    Color white{1.0f, 1.0f, 1.0f, 1.0f};
    std::string purchaseSound;
    Ref<GameObject> currentBtn;

    bool insufficientPanelActive = false;
    bool purchasingCostume = false, axePanelPurchasing = false, gunPanelPurchasing = false;
    std::string selectedObjectName;
    std::string priceSubstring, price1;
    int updatedCash = 0;

    void awake() override;
    void start() override;

    // Buttons (paint, outfit and coloured bat: "id,price").
    void bikeClicked(const std::string& itemAndPrice);
    void shirt2Clicked(const std::string& itemAndPrice);
    void BatClicked(const std::string& itemAndPrice);
    void freeBatClicked();
    void axeClicked();
    void pistolClicked();
    void shotGunClicked();
    void missileClicked();
    void bikeBuyBtn();
    void cancelBikeCostume();
    void noInsufficientPanel();
    void YesInsufficientPanel();
    // Called by the store.
    void resetBikePanlePrice();
    void resetDressPanlePrice();
    void resetBatPanelPrice();
    void resetPistolPanelPrice();
    void resettingBars();
    void cancelaxePanelPurchasing();
    void cancelgunPanelpurchasing();

    void refreshLocks();
    // "$12,500" -> 12500; false when what is left is not a decimal integer.
    static bool parsePrice(const std::string& text, int& out);
    // "id,price": the text before the first comma and after the last one.
    static void splitItem(const std::string& arg, std::string& id, std::string& price);

private:
    void highlight(const std::vector<Ref<Image>>& list, const std::string& name);
    void restorePrice(const std::string& remembered);
    void priceUi(bool buying);
    bool offer(bool have, std::string& remembered, const std::string& price);
    void setBars(const Ref<Image>& a, const Ref<Image>& b, float x, float y);
    void chooseFreeBat();
    void choosePistol();
    void chooseGun(const char* id, int select, const char* price, float dmg, float reach, const char* button);
    bool owned(const std::string& id) const;
    const std::vector<Ref<Image>>& paintList() const;
    AudioSource* audio_ = nullptr;
};

} // namespace dl
