/*
 * Puts the race's shared fields back to their starting values at race start, revival, creation or
 * exit, and registers them by name for scripts and dumps. The reset functions write only the
 * fields they list, so a value left out carries over from the previous race. Profile amounts such
 * as cash, timers and boosts come in as arguments; nothing here reads or writes the profile
 * itself. The two rider groups share one reset and one field list, and playerRider picks between
 * them by the selected bike.
 */
#include "profile/RaceSharedState.h"

namespace dl {

namespace {

// Used at race start and at revival, so a revived bike gets the same speed as a fresh one; motor
// power is set at race start only.
constexpr float kStartSpeed = 20.0f;
constexpr int kMotorPower = 150;

// Overwrites score as well as cash, so earnings not yet in the profile are lost from the running
// wallet. With 500 in the profile both become 500, whatever score held before.
void resetRider(RiderShared& r, int profileCash) {
    r.startGame = false;
    r.isdead = false;
    r.timeover = false;
    r.levelClear = false;
    r.score = profileCash;
    r.cash = profileCash;
}

// G is deduced from the builder, so one list serves both rider groups although the members belong
// to their common base. A new RiderShared field needs an entry here to be visible by name in both.
template <class G> void reflectRider(TypeBuilder<G, SharedGroup>& b) {
    b.field("startGame", &RiderShared::startGame)
        .field("isdead", &RiderShared::isdead)
        .field("timeover", &RiderShared::timeover)
        .field("levelClear", &RiderShared::levelClear)
        .field("score", &RiderShared::score)
        .field("cash", &RiderShared::cash);
}

} // namespace

void RiderShared::resetAtRaceStart(int profileCash) {
    resetRider(*this, profileCash);
}
void RiderShared::resetAtRevival(int profileCash) {
    resetRider(*this, profileCash);
}

// Also answers LevelCatalogue::shieldAtStart, so a change here reaches the catalogue too. Numbers
// outside the list, invalid levels included, give false.
bool HeavyBikeTurnsShared::isShieldLevel(int level) {
    switch (level) {
    case 7:
    case 8:
    case 11:
    case 12:
    case 15:
    case 16:
        return true;
    default:
        return false;
    }
}

// The shield flags depend on the level: level 7 starts with shieldOn and isShielded both true,
// level 9 with both false. activateShield starts false either way.
void HeavyBikeTurnsShared::resetAtRaceStart(int level) {
    score = 0;
    coins = 0;
    coinCash = 0;
    opponentCrashedCash = 0;
    activateShield = false;
    shieldOn = isShieldLevel(level);
    isShielded = shieldOn;
    Onramp = false;
    isdead = false;
    boostbool = false;
    startRace = false;
    speed_now = kStartSpeed;
    motor_power = kMotorPower;
}

// Sets startRace to true, where a race start sets it to false, so the revived rider continues a
// race already under way. The shield flags and motor_power also keep their values.
void HeavyBikeTurnsShared::resetAtRevival() {
    Onramp = false;
    isdead = false;
    boostbool = false;
    startRace = true;
    speed_now = kStartSpeed;
}

// Leaves reviveCounter and leaderBoardScore alone, since resetOnLeaving handles them by how the
// previous race was left.
void EndlessmodeGraphicsShared::resetAtRaceStart() {
    gameMode = game_mode::Idle;
    crashedOpponent = 0;
}

// A leaderboard run can span several levels: after NextLevel or Menu the score stays, while the
// revival count restarts on each exit.
void EndlessmodeGraphicsShared::resetOnLeaving(RaceExit exit) {
    reviveCounter = 0;
    // Restarting begins a new leaderboard run; the other exits carry it on.
    if (exit == RaceExit::Restart) leaderBoardScore = 0;
}

void EndlessmodeGraphicsShared::resetAtRatingPrompt() {
    try_count = 0;
}

void TiltControlShared::resetAtRaceStart() {
    startTiltAfterCam = false;
    playerCrashed = false;
    totalOppo = kOpponents;
    twoBiker = true;
}

// Increments before the range check, so the initial 0 gives 1 and the result stays within 1..3;
// from 3 the counter reaches 4 and wraps to 1.
int StartAnimationShared::advanceFlyBy() {
    if (++counter > kFlyBys) counter = 1;
    return counter;
}

void PhycamViewsShared::resetAtRaceStart(int profileTimers) {
    counter = kChaseView;
    startedValue = static_cast<float>(profileTimers);
    updatedValue = 0.0f;
    slowBundleOpened = false;
    slowingDown = false;
}

// Changes the gauge only, so a grant during a race leaves the view, the slow-down and the panel
// flag as they are. With 3 timers, startedValue becomes 3.0 and the step returns to 0.
void PhycamViewsShared::refillGauge(int profileTimers) {
    startedValue = static_cast<float>(profileTimers);
    updatedValue = 0.0f;
}

// The first registration wins, so a second weapon system created while the first lives doesn't
// displace it.
void WeaponAIShared::registerInstance(Component* weaponSystem) {
    if (!instance) instance = weaponSystem;
}

// noOfCarsHit is written on levels 13 and 14 only; on other levels it keeps its last value and
// means nothing. The counts 10 and 15 must match LevelCatalogue::carsToHit.
void WeaponAIShared::resetAtCreation(int level, int profileBoosts) {
    boostBundleOpened = false;
    shieldBundleOpened = false;
    missileBundleOpened = false;
    startedValue = static_cast<float>(profileBoosts);
    if (level == 13) noOfCarsHit = 10;
    if (level == 14) noOfCarsHit = 15;
}

void WeaponAIShared::refillGauge(int profileBoosts) {
    startedValue = static_cast<float>(profileBoosts);
    updatedValue = 0.0f;
}

// Any bikeCount other than the cruiser's selects the heavy-bike copy. The reference stays with the
// copy chosen at the call, so ask again after the bike selection changes.
RiderShared& playerRider(SharedState& shared) {
    if (shared.get<BikeSelectionShared>().cruiser()) return shared.get<TurnLevelcontrolsShared>();
    return shared.get<HeavyBikeTurnControlsShared>();
}

// The quoted group and field names are what scripts and dumps use, so renaming a C++ member
// doesn't require changing its string.
DL_SHARED_GROUP(BikeSelectionShared, "bikeSelection") {
    b.field("bikeCount", &BikeSelectionShared::bikeCount)
        .field("backToMode", &BikeSelectionShared::backToMode)
        .field("backFromLevel", &BikeSelectionShared::backFromLevel);
}

DL_SHARED_GROUP(HandleArrowShared, "handleArrow") {
    b.field("start", &HandleArrowShared::start);
}

DL_SHARED_GROUP(HeavyBikeTurnControlsShared, "heavyBikeTurnControls") {
    reflectRider(b);
}

// Same fields as heavyBikeTurnControls but separate storage: resetting one rider leaves the
// other's flags and wallet untouched.
DL_SHARED_GROUP(TurnLevelcontrolsShared, "turnLevelcontrols") {
    reflectRider(b);
}

DL_SHARED_GROUP(HeavyBikeTurnsShared, "heavyBikeTurns") {
    b.field("startRace", &HeavyBikeTurnsShared::startRace)
        .field("isdead", &HeavyBikeTurnsShared::isdead)
        .field("speed_now", &HeavyBikeTurnsShared::speed_now)
        .field("motor_power", &HeavyBikeTurnsShared::motor_power)
        .field("boostbool", &HeavyBikeTurnsShared::boostbool)
        .field("jumpAnim", &HeavyBikeTurnsShared::jumpAnim)
        .field("Onramp", &HeavyBikeTurnsShared::Onramp)
        .field("hurdlePosition", &HeavyBikeTurnsShared::hurdlePosition)
        .field("shieldOn", &HeavyBikeTurnsShared::shieldOn)
        .field("activateShield", &HeavyBikeTurnsShared::activateShield)
        .field("isShielded", &HeavyBikeTurnsShared::isShielded)
        .field("score", &HeavyBikeTurnsShared::score)
        .field("coins", &HeavyBikeTurnsShared::coins)
        .field("coinCash", &HeavyBikeTurnsShared::coinCash)
        .field("opponentCrashedCash", &HeavyBikeTurnsShared::opponentCrashedCash);
}

DL_SHARED_GROUP(EndlessmodeGraphicsShared, "endlessmodeGraphics") {
    b.field("instance", &EndlessmodeGraphicsShared::instance)
        .field("gameMode", &EndlessmodeGraphicsShared::gameMode)
        .field("leaderBoardScore", &EndlessmodeGraphicsShared::leaderBoardScore)
        .field("reviveCounter", &EndlessmodeGraphicsShared::reviveCounter)
        .field("crashedOpponent", &EndlessmodeGraphicsShared::crashedOpponent)
        .field("try_count", &EndlessmodeGraphicsShared::try_count)
        .field("deltaTime", &EndlessmodeGraphicsShared::deltaTime)
        .field("lastframetime", &EndlessmodeGraphicsShared::lastframetime)
        .field("ShowLevelAd", &EndlessmodeGraphicsShared::ShowLevelAd);
}

DL_SHARED_GROUP(TiltControlShared, "tiltControl") {
    b.field("startTiltAfterCam", &TiltControlShared::startTiltAfterCam)
        .field("playerCrashed", &TiltControlShared::playerCrashed)
        .field("totalOppo", &TiltControlShared::totalOppo)
        .field("twoBiker", &TiltControlShared::twoBiker);
}

DL_SHARED_GROUP(PlayerHealthBarShared, "playerHealthBar") {
    b.field("Remainingdistance", &PlayerHealthBarShared::Remainingdistance);
}

DL_SHARED_GROUP(StartAnimationShared, "startAnimation") {
    b.field("counter", &StartAnimationShared::counter);
}

DL_SHARED_GROUP(PhycamViewsShared, "PhycamViews") {
    b.field("instance", &PhycamViewsShared::instance)
        .field("counter", &PhycamViewsShared::counter)
        .field("slowingDown", &PhycamViewsShared::slowingDown)
        .field("slowBundleOpened", &PhycamViewsShared::slowBundleOpened)
        .field("startedValue", &PhycamViewsShared::startedValue)
        .field("updatedValue", &PhycamViewsShared::updatedValue);
}

// The bundle flags registered here are the four that anyBundleOpened combines.
DL_SHARED_GROUP(WeaponAIShared, "weaponAI") {
    b.field("instance", &WeaponAIShared::instance)
        .field("boostBundleOpened", &WeaponAIShared::boostBundleOpened)
        .field("ammoBundleOpened", &WeaponAIShared::ammoBundleOpened)
        .field("shieldBundleOpened", &WeaponAIShared::shieldBundleOpened)
        .field("missileBundleOpened", &WeaponAIShared::missileBundleOpened)
        .field("startedValue", &WeaponAIShared::startedValue)
        .field("updatedValue", &WeaponAIShared::updatedValue)
        .field("noOfCarsHit", &WeaponAIShared::noOfCarsHit);
}

} // namespace dl
