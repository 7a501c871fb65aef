/*
 * Turns a product name into an addition to the profile. InappFtn stores the name and asks the
 * payment service for it; once the reward flag is raised, update lowers it and calls verify, which
 * parses the stored name with productGrant and credits the amount. During a race verify also
 * refreshes gauges, revives the rider or closes the offer, depending on the category.
 */
#include "frontend/inAppMenu.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Payments.h"
#include "engine/services/Services.h"
#include "frontend/GrantFollowUps.h"
#include "profile/ProfileKeys.h"

namespace dl {

namespace {

// The first run of decimal digits, as an integer; empty when there is none
// or it does not fit.
std::optional<int> firstNumber(const std::string& s, std::string& digitsOut) {
    std::size_t b = s.find_first_of("0123456789");
    if (b == std::string::npos) return std::nullopt;
    std::size_t e = s.find_first_not_of("0123456789", b);
    digitsOut = s.substr(b, e == std::string::npos ? std::string::npos : e - b);
    // Nine digits, at most 999999999, fit a 32-bit int; longer runs are refused before stoi could
    // throw.
    if (digitsOut.size() > 9) return std::nullopt;
    return std::stoi(digitsOut);
}

// One category's rules. Each map pair turns the number in the name into the amount granted; a
// first value of 0 marks an unused slot.
struct Row {
    const char* category;
    const std::string* key;
    int bundleAbove; // bundle when n > this (cash: when n == 100)
    std::array<std::pair<int, int>, 3> map;
};

const std::array<Row, 8>& rows() {
    static const std::array<Row, 8> r = {{
        {"cash", &key::cash, -1, {}},
        {"helmet", &key::helmets, 3, {{{3, 10}, {6, 20}, {12, 30}}}},
        {"shield", &key::shields, 3, {{{3, 4}}}},
        {"time", &key::timers, 6, {{{6, 8}}}},
        {"boost", &key::boosts, 5, {}},
        {"bullets", &key::ammos, 6, {{{6, 20}, {12, 40}, {24, 80}}}},
        {"missile", &key::missile, 9, {{{4, 10}, {10, 20}, {20, 30}}}},
        {"ticket", &key::Tickets, 15, {}},
    }};
    return r;
}

} // namespace

// The first row whose word occurs in the name wins, so row order matters for a name holding two of
// them. "shield3" grants 4 and is no bundle, as 3 is not above 3; "missile10" grants 20 and is
// one.
std::optional<ProductGrant> productGrant(const std::string& name) {
    std::string digits;
    auto n = firstNumber(name, digits);
    if (!n) return std::nullopt;
    for (const Row& row : rows()) {
        if (name.find(row.category) == std::string::npos) continue;
        ProductGrant g;
        g.category = row.category;
        g.key = *row.key;
        g.quantity = *n;
        if (g.category == "cash") {
            // Cash is counted in thousands: "cash5" grants 5000, and "cash100" grants 100000 and
            // is the one cash bundle.
            g.amount = *n * 1000;
            g.bundle = *n == 100;
        } else {
            g.amount = *n;
            // A number without a pair is granted as it stands, so "helmet5" gives 5.
            for (auto [from, to] : row.map)
                if (from != 0 && from == *n) g.amount = to;
            // Tests the number in the name, not the mapped amount: "time6" grants 8 but is no
            // bundle, since 6 is not above 6.
            g.bundle = *n > row.bundleAbove;
        }
        return g;
    }
    return std::nullopt;
}

void inAppMenu::start() {
    auto& s = engine().shared().get<InAppMenuShared>();
    if (s.firstTime) {
        gameObject()->setKeepAcrossLoads(true);
    } else {
        // A copy from a scene entered again: the first grantor answers.
        engine().destroy(gameObject());
    }
    s.firstTime = false;
}

void inAppMenu::update() {
    Preferences& p = engine().prefs();
    if (!isTrue(p, key::givePurchaseReward)) return;
    // Lowered and flushed before the grant, so one signal is not paid again on the next frame or
    // after a restart.
    setFlag(p, key::givePurchaseReward, false);
    p.flush();
    verify();
}

void inAppMenu::InappFtn(const std::string& objectName) {
    Preferences& p = engine().prefs();
    // Stored before the request because verify reads the product from the profile, not from Pid;
    // the name thus outlives this object and the run.
    p.setString(key::currentlyPurchasedItem, objectName);
    p.flush();
    currentObjectName = objectName;
    Pid = objectName;
    if (auto& pay = engine().services().payments) pay->requestPurchase(Pid);
}

void inAppMenu::verify() {
    Preferences& p = engine().prefs();
    std::string product = p.getString(key::currentlyPurchasedItem);
    auto grant = productGrant(product);
    if (!grant) {
        log().info("purchase of '{}' grants nothing", product);
        return;
    }
    getObject = std::to_string(grant->quantity);
    noOfItemPurchased = grant->amount;
    // Raised for a bundle but not lowered for a smaller pack, so an earlier bundle stays on
    // record.
    if (grant->bundle) setFlag(p, key::bundlePurchase, true);
    // Adds to what the player has: 4 shields and a grant of 4 make 8. The flush comes before the
    // race follow-ups, so the credit is stored first.
    p.setInt(grant->key, p.getInt(grant->key) + noOfItemPurchased);
    p.flush();
    // Outside a race the credit is all there is to do; within one, cash and tickets need no
    // follow-up either.
    if (!grant_race::inRace(engine())) return;
    const std::string& c = grant->category;
    if (c == "helmet") {
        grant_race::revive(engine());
    } else if (c == "time") {
        timerCollection();
        grant_race::closeTimerBundle(engine());
    } else if (c == "boost") {
        boostCollection();
        grant_race::closeBundle(engine());
    } else if (c == "shield" || c == "bullets" || c == "missile") {
        grant_race::closeBundle(engine());
    }
}

void inAppMenu::timerCollection() { grant_race::refreshTimerGauge(engine()); }
void inAppMenu::boostCollection() { grant_race::refreshBoostGauge(engine()); }

DL_SHARED_GROUP(InAppMenuShared, "inAppMenu") {
    b.field("firstTime", &InAppMenuShared::firstTime).field("once", &InAppMenuShared::once);
}

DL_COMPONENT(inAppMenu) {
    b.field("currentObjectName", &inAppMenu::currentObjectName)
        .field("Pid", &inAppMenu::Pid)
        .field("getObject", &inAppMenu::getObject)
        .field("noOfItemPurchased", &inAppMenu::noOfItemPurchased)
        .op("InappFtn", &inAppMenu::InappFtn)
        .op("verify", &inAppMenu::verify)
        .op("timerCollection", &inAppMenu::timerCollection)
        .op("boostCollection", &inAppMenu::boostCollection)
        .op("HideBanner", &inAppMenu::HideBanner);
}

} // namespace dl
