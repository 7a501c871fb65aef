#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SharedState.h"

namespace dl {

// What a product grants: read from its name, a category word and the first
// run of digits (a name with "helmet" and 6 grants 20 helmets and marks the
// buyer of a larger pack).
struct ProductGrant {
    std::string category; // "cash", "helmet", "shield", "time", "boost", "bullets", "missile", "ticket"
    std::string key;      // profile key credited
    int quantity = 0;     // the number in the name
    int amount = 0;       // what is added
    bool bundle = false;  // sets "bundlePurchase"
};
// Empty for a name without digits or without a category word.
std::optional<ProductGrant> productGrant(const std::string& productName);

// The grantor of real-money products. It survives scene loads from the first
// scene that has one and pays a product on the frame after the payment
// service signals success through "givePurchaseReward".
class inAppMenu : public Component {
public:
    std::string currentObjectName;
    std::string Pid;
    std::string getObject;
    int noOfItemPurchased = 0;

    void start() override;
    void update() override;

    void InappFtn(const std::string& objectName);
    void verify();
    void timerCollection();
    void boostCollection();
    void HideBanner() {}
};

// Class-level fields of inAppMenu.
struct InAppMenuShared : SharedGroup {
    bool firstTime = true; // no grantor exists yet
    bool once = true;
};

} // namespace dl
