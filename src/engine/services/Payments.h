#pragma once
#include <string>

namespace dl {

// The outside payment service. It learns the product from the profile entry
// "currentlyPurchasedItem" (and this call) and reports a completed purchase
// only by writing "givePurchaseReward" = "true"; failures are never reported.
class Payments {
public:
    virtual ~Payments() = default;
    // Whether this edition can take real money at all.
    virtual bool available() const = 0;
    virtual void requestPurchase(const std::string& productId) = 0;
};

} // namespace dl
