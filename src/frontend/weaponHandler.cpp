/*
 * Handles choosing, buying and cancelling store items, with the preferences as the record of
 * ownership and current selection. An item handler equips an owned item at once by saving its
 * selection; otherwise it puts the item on offer, leaving the id in selectedObjectName and the
 * price in priceText. bikeBuyBtn reads both back, so it depends on a handler having run first,
 * then debits the wallet and equips the item. StoreBtnHandlersShared keeps one offered price per
 * panel, which the reset methods put back on screen. Cancelling an offer returns to a free item,
 * and while insufficientPanelActive is set the item and buy handlers do nothing.
 */
#include "frontend/weaponHandler.h"

#include <cctype>

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "frontend/FrontUi.h"
#include "frontend/FrontendShared.h"
#include "frontend/storeBtnHandlers.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"

namespace dl {

using front::show;

namespace {
// Case-sensitive substring test. bikeBuyBtn relies on the case: "Bat" matches "redBat" but not a
// lower-case "bat".
bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
} // namespace

// Takes the id before the first comma and the price after the last, so "red,2000" gives "red" and
// "2000". The price must carry no comma of its own: "red,2,000" would give "000". Without a comma
// the whole argument is the id and the price is empty.
void weaponHandler::splitItem(const std::string& arg, std::string& id, std::string& price) {
    std::size_t first = arg.find(','), last = arg.rfind(',');
    id = arg.substr(0, first);
    price = first == std::string::npos ? std::string() : arg.substr(last + 1);
}

// Accepts the forms a price label can hold: "$2,000" loses its dollar sign and comma and gives
// 2000. Returns false and leaves out untouched when nothing is left after trimming or a non-digit
// remains, which includes a minus sign or an inner space.
bool weaponHandler::parsePrice(const std::string& text, int& out) {
    std::string s;
    for (char c : text)
        if (c != '$' && c != ',') s += c;
    std::size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    if (a == std::string::npos) return false;
    s = s.substr(a, b - a + 1);
    // Nine digits at most, so the largest result is 999999999, which fits a 32-bit int when
    // narrowed below.
    if (s.empty() || s.size() > 9) return false;
    long long v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + (c - '0');
    }
    out = int(v);
    return true;
}

// Ownership is one flag per item id under purchasedKey, the same key bikeBuyBtn sets after a
// purchase.
bool weaponHandler::owned(const std::string& id) const { return isTrue(engine().prefs(), purchasedKey(id)); }

// Marks the starter shirt, paint and pistol as owned every time, because cancelling an offer falls
// back to them. The selections are filled in only when their key is missing, so a returning
// player's choices survive.
void weaponHandler::awake() {
    Preferences& prefs = engine().prefs();
    setFlag(prefs, key::shirt1Purchased, true);
    setFlag(prefs, key::yellowPurchased, true);
    setFlag(prefs, key::pistolPurchased, true);
    front::setText(cash, front::grouped(prefs.getInt(key::cash)));
    if (!prefs.hasKey(key::shirtColor)) prefs.setString(key::shirtColor, "shirt1");
    if (!prefs.hasKey(key::bikeColor)) prefs.setString(key::bikeColor, "yellow");
    if (!prefs.hasKey(key::batSelect)) prefs.setInt(key::batSelect, 0);
    if (!prefs.hasKey(key::pistolSelect)) prefs.setInt(key::pistolSelect, 0);
    prefs.flush();
    audio_ = gameObject()->getComponent<AudioSource>();
}

// Brings locks, highlights and preview in line with the saved selections. It reads the selection
// keys that awake fills in.
void weaponHandler::start() {
    Engine& e = engine();
    Preferences& prefs = e.prefs();
    if (auto& links = e.services().links) links->keepScreenAwake(true);
    insufficientPanelActive = false;
    refreshLocks();
    // Black is the heavy bike's own paint and orange the cruiser's; each stands in for the other.
    const bool heavy = !e.shared().get<BikeSelectionShared>().cruiser();
    std::string color = prefs.getString(key::bikeColor);
    // The substitute is saved before the highlight and the preview read the preference, so both
    // see the same name. A heavy bike with "orange" saved becomes "black"; shared colours such as
    // "red" pass through unchanged.
    if (heavy && color == "orange") prefs.setString(key::bikeColor, "black");
    if (!heavy && color == "black") prefs.setString(key::bikeColor, "orange");
    highlight(heavy ? heavybikeBarImage : harleybikeBarImage, prefs.getString(key::bikeColor));
    highlight(bikerBarImage, prefs.getString(key::shirtColor));
    const int bat = prefs.getInt(key::batSelect);
    if (bat == 1) {
        highlight(batBarImage, "axe");
    } else if (bat == 2) {
        const std::string c = prefs.getString(key::batColor);
        // Substring tests let the saved value be a full id such as "blueBat" or just the colour;
        // anything with neither blue nor red counts as the yellow bat.
        highlight(batBarImage, contains(c, "blue") ? "blueBat" : contains(c, "red") ? "redBat" : "yellowBat");
    }
    const int gun = prefs.getInt(key::pistolSelect);
    // The range check keeps an unexpected saved number from highlighting the missile, which is the
    // last branch of the choice.
    if (gun >= 0 && gun <= 2) highlight(pistolBarImage, gun == 0 ? "pistol" : gun == 1 ? "shot gun" : "missile");
    if (storeBtnHandlers* s = dressPlayer.get()) {
        // Both names must be set before dressCode is called, so that the preview is dressed from
        // the saved choice.
        s->currentShirt = prefs.getString(key::shirtColor);
        s->currentBikeColor = prefs.getString(key::bikeColor);
        s->dressCode();
    }
}

// Shows a lock on each item that is not owned. It has to run again after a purchase, since nothing
// here watches the flags.
void weaponHandler::refreshLocks() {
    auto lock = [this](const Ref<GameObject>& icon, const char* id) { show(icon, !owned(id)); };
    lock(axeLock, "axe");
    lock(batYellowLock, "yellowBat");
    lock(batBlueLock, "blueBat");
    lock(batRedLock, "redBat");
    lock(shotgunLock, "shotgun");
    lock(pistolLock, "pistol");
    lock(missileLock, "missile");
    // Icons are matched by position: shirtsLock[0] belongs to "shirt1", shirtsLock[1] to "shirt2".
    // Reordering the list would put locks on the wrong shirts.
    for (std::size_t i = 0; i < shirtsLock.size(); ++i) show(shirtsLock[i], !owned("shirt" + std::to_string(i + 1)));
    // Heavy bike and cruiser share one flag per colour, so buying blue unlocks it on both. Black
    // has an icon only for the heavy bike and orange only for the cruiser.
    lock(blueBikeLock, "blue");
    lock(blueHarleyLock, "blue");
    lock(greyBikeLock, "grey");
    lock(greyHarleyLock, "grey");
    lock(blackBikeLock, "black");
    lock(orangeHarleyLock, "orange");
    lock(redBikeLock, "red");
    lock(redHarleyLock, "red");
}

// Highlights follow the item a button stands for: the entry whose button
// (the image's parent) is named after it turns green, the rest white.
void weaponHandler::highlight(const std::vector<Ref<Image>>& list, const std::string& name) {
    for (const Ref<Image>& r : list) {
        Image* i = r.get();
        if (!i) continue;
        GameObject* button = i->gameObject()->parent();
        // An image without a parent can match no name and turns white.
        i->color = button && button->name() == name ? green : white;
    }
}

// Picks the list by the bike now on show in the store, not by the shared selection that start
// uses. Without a store object it falls back to the heavy bike's list.
const std::vector<Ref<Image>>& weaponHandler::paintList() const {
    const storeBtnHandlers* s = dressPlayer.get();
    return s && s->bike == 1 ? harleybikeBarImage : heavybikeBarImage;
}

// Switches between two states: with an offer open, the cart, buy and close controls show and the
// back and next buttons hide; otherwise the reverse. Hiding next keeps the player from stepping on
// with an unpaid item.
void weaponHandler::priceUi(bool buying) {
    show(cart, buying);
    show(buyItem, buying);
    show(closePurchase, buying);
    show(backBtnImage, !buying);
    if (storeBtnHandlers* s = dressPlayer.get()) show(s->nextItem, !buying);
}

// The price line of a chosen item: cleared when it is owned, else shown and
// remembered for the way back. Returns whether the item is owned.
bool weaponHandler::offer(bool have, std::string& remembered, const std::string& price) {
    // Shown as the item buttons show it ("2,000"); buying reads it back either way.
    int value = 0;
    // A price that parses is regrouped, so "2000" is shown as "2,000"; one that does not is shown
    // as it came.
    const std::string shown = parsePrice(price, value) ? front::grouped(value) : price;
    remembered = have ? std::string() : shown;
    front::setText(priceText, have ? std::string() : shown);
    priceUi(!have);
    return have;
}

// Each bar is optional, and a missing image is skipped without affecting the other. The values are
// fill fractions, so 0.95 is a nearly full bar.
void weaponHandler::setBars(const Ref<Image>& a, const Ref<Image>& b, float x, float y) {
    if (Image* i = a.get()) i->setFillAmount(x);
    if (Image* i = b.get()) i->setFillAmount(y);
}

// Previews the paint first and asks about ownership afterwards, so a player sees an unowned colour
// on the bike. Only an owned colour is written to the preferences; an unowned one waits for
// bikeBuyBtn.
void weaponHandler::bikeClicked(const std::string& itemAndPrice) {
    if (insufficientPanelActive) return;
    std::string id;
    splitItem(itemAndPrice, id, priceSubstring);
    selectedObjectName = id;
    auto& remembered = engine().shared().get<StoreBtnHandlersShared>();
    if (storeBtnHandlers* s = dressPlayer.get()) {
        s->currentBikeColor = id;
        s->dressCode();
    }
    if (offer(owned(id), remembered.lastSelectedBike, priceSubstring)) {
        engine().prefs().setString(key::bikeColor, id);
        show(shirtImage, true);
    } else {
        purchasingCostume = true;
    }
    // Runs for owned and unowned paints alike, so the green entry follows the click, not the saved
    // colour.
    highlight(paintList(), id);
}

// Same flow as bikeClicked, but the price is remembered in lastSelectedValue, the slot
// resetDressPanlePrice reads.
void weaponHandler::shirt2Clicked(const std::string& itemAndPrice) {
    if (insufficientPanelActive) return;
    std::string id;
    splitItem(itemAndPrice, id, priceSubstring);
    selectedObjectName = id;
    auto& remembered = engine().shared().get<StoreBtnHandlersShared>();
    if (storeBtnHandlers* s = dressPlayer.get()) {
        s->currentShirt = id;
        s->dressCode();
    }
    if (offer(owned(id), remembered.lastSelectedValue, priceSubstring))
        engine().prefs().setString(key::shirtColor, id);
    else
        purchasingCostume = true;
    highlight(bikerBarImage, id);
}

// Common end of a click on the free bat and of a cancelled melee offer. It has no
// insufficientPanelActive test of its own; freeBatClicked makes that test before calling.
void weaponHandler::chooseFreeBat() {
    engine().prefs().setInt(key::batSelect, 0);
    engine().shared().get<StoreBtnHandlersShared>().lastSelectedBat.clear();
    front::setText(priceText, "");
    priceUi(false);
    axePanelPurchasing = false;
    highlight(batBarImage, "freeBat");
    setBars(batDamage, batrange, 0.25f, 0.3f);
}

void weaponHandler::freeBatClicked() {
    if (insufficientPanelActive) return;
    selectedObjectName = "freeBat";
    chooseFreeBat();
}

// The axe has a fixed price and no argument to split. batSelect 1 stands for the axe, 0 for the
// free bat and 2 for a coloured bat.
void weaponHandler::axeClicked() {
    if (insufficientPanelActive) return;
    setBars(batDamage, batrange, 0.95f, 0.9f);
    selectedObjectName = "axe";
    auto& remembered = engine().shared().get<StoreBtnHandlersShared>();
    if (owned("axe")) {
        remembered.lastSelectedBat.clear();
        front::setText(priceText, "");
        engine().prefs().setInt(key::batSelect, 1);
        priceUi(false);
        axePanelPurchasing = false;
    } else {
        front::setText(priceText, "10,000");
        // Remembered without the comma, unlike the label above; parsePrice turns both spellings
        // into 10000, so buying works from either.
        remembered.lastSelectedBat = "10000";
        priceUi(true);
        axePanelPurchasing = true;
    }
    highlight(batBarImage, "axe");
}

// The coloured bats all share batSelect 2, and batColor tells them apart, so the two keys must be
// written together.
void weaponHandler::BatClicked(const std::string& itemAndPrice) {
    if (insufficientPanelActive) return;
    std::string id;
    splitItem(itemAndPrice, id, priceSubstring);
    selectedObjectName = id;
    auto& remembered = engine().shared().get<StoreBtnHandlersShared>();
    axePanelPurchasing = !offer(owned(id), remembered.lastSelectedBat, priceSubstring);
    if (!axePanelPurchasing) {
        engine().prefs().setInt(key::batSelect, 2);
        engine().prefs().setString(key::batColor, id);
    }
    highlight(batBarImage, id);
    // The bars are set whether or not the bat is owned, so its strength can be compared before
    // buying. The ids must match exactly; any other id leaves the bars as they were.
    if (id == "yellowBat") setBars(batDamage, batrange, 0.45f, 0.4f);
    if (id == "redBat") setBars(batDamage, batrange, 0.6f, 0.55f);
    if (id == "blueBat") setBars(batDamage, batrange, 0.75f, 0.7f);
}

// Equips the free pistol and closes any firearm offer. Both pistolClicked and the cancel path end
// here, so the remembered price is cleared as well, or resetPistolPanelPrice would bring the old
// offer back.
void weaponHandler::choosePistol() {
    selectedObjectName = "pistol";
    engine().shared().get<StoreBtnHandlersShared>().lastSelectedPistol.clear();
    front::setText(priceText, "");
    engine().prefs().setInt(key::pistolSelect, 0);
    priceUi(false);
    gunPanelPurchasing = false;
    setBars(damage, range, 0.4f, 0.3f);
    highlight(pistolBarImage, "pistol");
}

void weaponHandler::pistolClicked() {
    if (insufficientPanelActive) return;
    choosePistol();
}

// The two bought firearms differ only in these values; the pistol is free and
// goes through choosePistol.
void weaponHandler::chooseGun(const char* id, int select, const char* price, float dmg, float reach,
                              const char* button) {
    // Tested before anything changes, so a click behind the open panel cannot replace the item or
    // price the player was trying to buy.
    if (insufficientPanelActive) return;
    selectedObjectName = id;
    setBars(damage, range, dmg, reach);
    auto& remembered = engine().shared().get<StoreBtnHandlersShared>();
    gunPanelPurchasing = !offer(owned(id), remembered.lastSelectedPistol, price);
    if (!gunPanelPurchasing) engine().prefs().setInt(key::pistolSelect, select);
    // id and button are separate because they can differ: the shotgun is owned as "shotgun" while
    // its button is named "shot gun".
    highlight(pistolBarImage, button);
}

void weaponHandler::shotGunClicked() { chooseGun("shotgun", 1, "50,000", 0.6f, 0.5f, "shot gun"); }

void weaponHandler::missileClicked() { chooseGun("missile", 2, "70,000", 0.75f, 0.8f, "missile"); }

// Buys the item named by selectedObjectName at the price on the label. The steps are: check the
// wallet, debit it, save the selection and ownership, then update the preview, controls and locks.
void weaponHandler::bikeBuyBtn() {
    if (insufficientPanelActive) return;
    Engine& e = engine();
    Preferences& prefs = e.prefs();
    price1 = front::textOf(priceText);
    int price = 0;
    // A successful purchase clears the label, and an empty label does not parse, so a second press
    // on the same offer stops here without charging again.
    if (!parsePrice(price1, price)) return;
    const int wallet = prefs.getInt(key::cash);
    // A wallet equal to the price is enough: 2000 cash buys a 2,000 item and leaves 0. With less,
    // nothing is debited, and the flag blocks item clicks until the panel is closed.
    if (wallet < price) {
        log().info("钱不够");
        show(insufficientCash, true);
        insufficientPanelActive = true;
        return;
    }
    AudioSource* src = audio_;
    // Falls back to an audio source on the store's object when this object has none.
    if (storeBtnHandlers* s = dressPlayer.get(); !src && s) src = s->gameObject()->getComponent<AudioSource>();
    front::clickSound(e, src, purchaseSound);
    // The wallet is the profile's; the label only shows it.
    updatedCash = wallet - price;
    prefs.setInt(key::cash, updatedCash);
    prefs.flush();
    front::setText(cash, front::grouped(updatedCash));

    // The kind of item is worked out from its id. "shotgun", "missile" and "axe" are names of
    // their own, while "Bat" covers the coloured bats.
    const std::string& id = selectedObjectName;
    if (contains(id, "shotgun")) {
        prefs.setInt(key::pistolSelect, 1);
        setFlag(prefs, key::shotgunUnlocked, true);
    } else if (contains(id, "missile")) {
        prefs.setInt(key::pistolSelect, 2);
    }
    if (contains(id, "axe")) {
        prefs.setInt(key::batSelect, 1);
    } else if (contains(id, "Bat")) {
        prefs.setInt(key::batSelect, 2);
        prefs.setString(key::batColor, id);
    }
    setFlag(prefs, purchasedKey(id), true);
    prefs.flush();
    front::setText(priceText, "");
    show(cart, false);
    storeBtnHandlers* s = dressPlayer.get();
    if (contains(id, "shirt")) {
        // Shirts and paints raise the same counter, by one for each purchase.
        prefs.setInt(key::ownBikeCostume, prefs.getInt(key::ownBikeCostume) + 1);
        prefs.setString(key::shirtColor, id);
        if (s) {
            s->currentShirt = id;
            s->dressCode();
        }
    }
    // Bats have to be kept out of the colour search: "redBat" contains "red" and would otherwise
    // be saved as a bike paint.
    if (!contains(id, "Bat")) {
        for (const char* c : {"yellow", "red", "black", "blue", "orange", "grey"})
            if (contains(id, c)) {
                prefs.setInt(key::ownBikeCostume, prefs.getInt(key::ownBikeCostume) + 1);
                prefs.setString(key::bikeColor, id);
                if (s) {
                    s->currentBikeColor = id;
                    s->dressCode();
                }
                // Stops at the first matching colour, so one purchase raises the counter once.
                break;
            }
    }
    prefs.flush();
    if (s) show(s->nextItem, true);
    show(buyItem, false);
    // Has to come after the purchased flag is set, as the locks are worked out from it.
    refreshLocks();
}

// Clearing the flag is what lets the item and buy handlers respond again; hiding the panel alone
// would leave them ignoring clicks.
void weaponHandler::noInsufficientPanel() {
    show(insufficientCash, false);
    insufficientPanelActive = false;
}

void weaponHandler::YesInsufficientPanel() {
    noInsufficientPanel();
    if (storeBtnHandlers* s = dressPlayer.get()) s->cashBundleFtn();
}

// Closes whichever kind of offer is open, as told by the three purchasing flags, tested in the
// order costume, melee, firearm. With none set it does nothing.
void weaponHandler::cancelBikeCostume() {
    Preferences& prefs = engine().prefs();
    storeBtnHandlers* s = dressPlayer.get();
    if (purchasingCostume) {
        // One flag covers shirts and paints, so the panel on screen decides which of the two goes
        // back to its free item.
        if (s && front::shown(s->shirtPanel)) {
            prefs.setString(key::shirtColor, "shirt1");
            s->currentShirt = "shirt1";
            highlight(bikerBarImage, "shirt1");
        }
        if (s && (front::shown(s->heavybikeColorPanel) || front::shown(s->harleybikeColorPanel))) {
            prefs.setString(key::bikeColor, "yellow");
            s->currentBikeColor = "yellow";
            highlight(paintList(), "yellow");
        }
        // Called once after both checks, so the preview is dressed with whatever was reset above.
        if (s) s->dressCode();
        show(bikeImage, true);
        show(shirtImage, true);
        show(closePurchase, false);
        show(backBtnImage, true);
        engine().shared().get<StoreBtnHandlersShared>().lastSelectedBike.clear();
        front::setText(priceText, "");
        show(cart, false);
        show(buyItem, false);
        if (s) show(s->nextItem, true);
        purchasingCostume = false;
    } else if (axePanelPurchasing) {
        cancelaxePanelPurchasing();
    } else if (gunPanelPurchasing) {
        cancelgunPanelpurchasing();
    }
}

// The melee panel goes back to the free bat, whatever was equipped before the offer.
void weaponHandler::cancelaxePanelPurchasing() {
    show(closePurchase, false);
    show(backBtnImage, true);
    axePanelPurchasing = false;
    chooseFreeBat();
}

void weaponHandler::cancelgunPanelpurchasing() {
    choosePistol();
    gunPanelPurchasing = false;
}

// Rebuilds the offer from a remembered price. With "2,000" the cart and buy controls show and next
// is hidden; with nothing remembered the label is blank and next returns.
void weaponHandler::restorePrice(const std::string& remembered) {
    front::setText(priceText, remembered);
    show(cart, !remembered.empty());
    show(buyItem, !remembered.empty());
    if (storeBtnHandlers* s = dressPlayer.get()) show(s->nextItem, remembered.empty());
}

void weaponHandler::resetBikePanlePrice() { restorePrice(engine().shared().get<StoreBtnHandlersShared>().lastSelectedBike); }
void weaponHandler::resetDressPanlePrice() { restorePrice(engine().shared().get<StoreBtnHandlersShared>().lastSelectedValue); }
void weaponHandler::resetBatPanelPrice() { restorePrice(engine().shared().get<StoreBtnHandlersShared>().lastSelectedBat); }
void weaponHandler::resetPistolPanelPrice() { restorePrice(engine().shared().get<StoreBtnHandlersShared>().lastSelectedPistol); }

// Matches the saved paint to the bike now on show, swapping black and orange as start does: black
// saved with the cruiser showing becomes orange. It then updates the preview and both costume
// highlights.
void weaponHandler::resettingBars() {
    Preferences& prefs = engine().prefs();
    storeBtnHandlers* s = dressPlayer.get();
    const bool cruiser = s && s->bike == 1;
    std::string color = prefs.getString(key::bikeColor);
    if (!cruiser && color == "orange") color = "black";
    if (cruiser && color == "black") color = "orange";
    prefs.setString(key::bikeColor, color);
    if (s) {
        s->currentBikeColor = color;
        s->dressCode();
    }
    highlight(cruiser ? harleybikeBarImage : heavybikeBarImage, color);
    highlight(bikerBarImage, prefs.getString(key::shirtColor));
}

// Each string is spelled exactly like its member, so a rename has to consider both. Helpers such
// as offer, chooseGun and choosePistol are not registered, and audio_ is left out because awake
// looks it up.
DL_COMPONENT(weaponHandler) {
    using W = weaponHandler;
    b.field("damage", &W::damage).field("range", &W::range).field("batDamage", &W::batDamage)
        .field("batrange", &W::batrange).field("priceText", &W::priceText).field("cart", &W::cart)
        .field("buyItem", &W::buyItem).field("closePurchase", &W::closePurchase).field("backBtnImage", &W::backBtnImage)
        .field("bikeImage", &W::bikeImage).field("shirtImage", &W::shirtImage)
        .field("insufficientCash", &W::insufficientCash).field("cash", &W::cash).field("dressPlayer", &W::dressPlayer)
        .field("shirtsLock", &W::shirtsLock).field("axeLock", &W::axeLock).field("batYellowLock", &W::batYellowLock)
        .field("batBlueLock", &W::batBlueLock).field("batRedLock", &W::batRedLock).field("shotgunLock", &W::shotgunLock)
        .field("pistolLock", &W::pistolLock).field("missileLock", &W::missileLock)
        .field("greyBikeLock", &W::greyBikeLock).field("redBikeLock", &W::redBikeLock)
        .field("blueBikeLock", &W::blueBikeLock).field("blackBikeLock", &W::blackBikeLock)
        .field("greyHarleyLock", &W::greyHarleyLock).field("redHarleyLock", &W::redHarleyLock)
        .field("blueHarleyLock", &W::blueHarleyLock).field("orangeHarleyLock", &W::orangeHarleyLock)
        .field("heavybikeBarImage", &W::heavybikeBarImage).field("harleybikeBarImage", &W::harleybikeBarImage)
        .field("bikerBarImage", &W::bikerBarImage).field("batBarImage", &W::batBarImage)
        .field("pistolBarImage", &W::pistolBarImage).field("green", &W::green).field("white", &W::white)
        .field("purchaseSound", &W::purchaseSound).field("currentBtn", &W::currentBtn)
        .field("insufficientPanelActive", &W::insufficientPanelActive)
        .field("purchasingCostume", &W::purchasingCostume).field("axePanelPurchasing", &W::axePanelPurchasing)
        .field("gunPanelPurchasing", &W::gunPanelPurchasing).field("selectedObjectName", &W::selectedObjectName)
        .field("priceSubstring", &W::priceSubstring).field("price1", &W::price1).field("updatedCash", &W::updatedCash)
        .op("bikeClicked", &W::bikeClicked).op("shirt2Clicked", &W::shirt2Clicked).op("BatClicked", &W::BatClicked)
        .op("freeBatClicked", &W::freeBatClicked).op("axeClicked", &W::axeClicked).op("pistolClicked", &W::pistolClicked)
        .op("shotGunClicked", &W::shotGunClicked).op("missileClicked", &W::missileClicked)
        .op("bikeBuyBtn", &W::bikeBuyBtn).op("cancelBikeCostume", &W::cancelBikeCostume)
        .op("noInsufficientPanel", &W::noInsufficientPanel).op("YesInsufficientPanel", &W::YesInsufficientPanel)
        .op("resetBikePanlePrice", &W::resetBikePanlePrice).op("resetDressPanlePrice", &W::resetDressPanlePrice)
        .op("resetBatPanelPrice", &W::resetBatPanelPrice).op("resetPistolPanelPrice", &W::resetPistolPanelPrice)
        .op("resettingBars", &W::resettingBars).op("cancelaxePanelPurchasing", &W::cancelaxePanelPurchasing)
        .op("cancelgunPanelpurchasing", &W::cancelgunPanelpurchasing);
}

} // namespace dl
