/*
 * Steers the bike sideways between the road edges and manages the two flanking opponents around
 * it. awake picks the rider and its controller, start loads the steering speed and resets the race
 * state, and update then runs each frame: it reads the rider's condition, sends the opponents away
 * after a crash or boost, clamps x and finally steers if the race allows it. z_position, which
 * holds an x coordinate, ties the steps together: moves and clamps store x there, and hold puts
 * the bike back on it.
 */
#include "player/tiltControl.h"

#include "engine/animation/Animation.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Slider.h"
#include "opponents/newLevelCrashed.h"
#include "opponents/newLevelHarley.h"
#include "profile/GameSettings.h"
#include "player/Reach.h"
#include "player/RiderController.h"
#include "player/heavyBikeTurnControls.h"
#include "player/heavyBikeTurns.h"
#include "player/turnLevelcontrols.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"

namespace dl {

namespace {

constexpr float kPlacedBack = 200.0f;
constexpr float kPlacedAhead = 20.0f;

} // namespace

TiltControlShared& tiltControl::shared() const { return engine().shared().get<TiltControlShared>(); }

// Positions, leaning and distances go through this object, so the fallback to the root must be the
// object that really carries the bike.
GameObject* tiltControl::moved() const {
    if (GameObject* p = parentPlayer.get()) return p;
    return gameObject()->root();
}

// Relies on levelID from awake: 1 selects the heavy bike controller, anything else the cruiser
// one. May return null, which update handles.
RiderController* tiltControl::rider() const {
    if (levelID == 1) return reach::typed<RiderController>(heavyBikeScript.get(), "heavyBikeTurnControls");
    return reach::typed<RiderController>(harleyBikescript.get(), "turnLevelcontrols");
}

GameObject* tiltControl::opponentRoot(const Ref<GameObject>& o) const {
    GameObject* g = o.get();
    return g ? g->root() : nullptr;
}

void tiltControl::awake() {
    // References set beforehand win; only the empty ones are filled from the bike, and this must
    // happen before the selection below reads them.
    if (!tallguy || !fatguy)
        if (auto* bike = reach::typedOn<heavyBikeTurns>(moved()->root(), "heavyBikeTurns")) {
            if (!tallguy) tallguy = bike->tallguy.get();
            if (!fatguy) fatguy = bike->fatguy.get();
        }
    if (engine().shared().get<BikeSelectionShared>().cruiser()) {
        player = fatguy.get();
        levelID = 0;
        if (GameObject* f = fatguy.get()) {
            if (!harleyBikescript) harleyBikescript = reach::inTree(f, "turnLevelcontrols");
            if (auto* anim = f->getComponentInChildren<Animation>(true)) anim->setSpeed("race", 0.2f);
        }
    } else {
        player = tallguy.get();
        levelID = 1;
        if (GameObject* t = tallguy.get())
            if (!heavyBikeScript) heavyBikeScript = reach::inTree(t, "heavyBikeTurnControls");
    }
}

void tiltControl::start() {
    Preferences& prefs = engine().prefs();
    // Writes the default on the first run, so that the key exists from then on.
    if (!prefs.hasKey(key::tiltSpeed)) {
        prefs.setFloat(key::tiltSpeed, kDefaultTiltSpeed);
        prefs.flush();
    }
    // A stored value off the slider's range (or not a float) rides with the default.
    tiltSpeed = readTiltSpeed(prefs);
    if (Slider* s = sal.get()) s->setValue(tiltSpeed);

    shared().resetAtRaceStart();
    setOnce = false;
    flyoverStart = false;
    rampControl = false;
    layerMask = 256;
    desertLevel = engine().scenes().activeSceneName() == "desert";
    // Seeds the held x with the bike's current one; otherwise the first hold would pull the bike
    // to a stale value.
    z_position = moved()->transform().position().x;
}

void tiltControl::changeSliderFtn() {
    Slider* s = sal.get();
    if (!s) return;
    // Saved at once and copied to tiltSpeed, so the next steering frame uses it without a restart.
    engine().prefs().setFloat(key::tiltSpeed, s->value);
    engine().prefs().flush();
    tiltSpeed = s->value;
}

void tiltControl::setFollow(Ref<newLevelHarley>& script, GameObject* opponent, bool on) {
    // The found controller is cached in the caller's reference, so the search runs only while that
    // is empty.
    if (!script && opponent) script = opponent->getComponentInChildren<newLevelHarley>(true);
    if (newLevelHarley* h = script.get()) h->FollowPlayer = on;
}

// Sets x absolutely and z relative to the bike root, and keeps the opponent's height. With the
// bike at z 300, a dz of -200 puts the opponent at z 100.
void tiltControl::placeOpponent(const Ref<GameObject>& o, float x, float dz) {
    GameObject* root = opponentRoot(o);
    if (!root) return;
    Vec3 p = root->transform().position();
    root->transform().setPosition(Vec3(x, p.y, moved()->root()->transform().position().z + dz));
}

// Runs some seconds after the opponents were sent back: clears their damage, turns the pursuit on
// again and puts them 20 ahead of the bike, one at each side of the road. A missing opponent is
// skipped.
void tiltControl::resetFollowing() {
    for (const Ref<GameObject>* o : {&leftBike, &rightBike}) {
        GameObject* root = opponentRoot(*o);
        if (!root) continue;
        if (auto* crashed = root->getComponentInChildren<newLevelCrashed>(true)) {
            crashed->count = 0;
            // An empty name leaves the bar texture as it is.
            if (!full.empty()) crashed->new13 = full;
            crashed->showHealth(0);
        }
    }
    setFollow(leftbikeScript, opponentRoot(leftBike), true);
    setFollow(rightbikeScript, opponentRoot(rightBike), true);
    placeOpponent(leftBike, 1.0f, kPlacedAhead);
    placeOpponent(rightBike, 4.5f, kPlacedAhead);
}

bool tiltControl::alongside(const GameObject* opponentRoot) const {
    if (!opponentRoot) return false;
    float dz = moved()->transform().position().z - opponentRoot->transform().position().z;
    // Both limits are exclusive: with the bike at z 100, an opponent at z 95 counts (dz 5), one at
    // z 103 does not (dz -3).
    return dz > kAlongsideBehind && dz < kAlongsideAhead;
}

void tiltControl::clampEdges() {
    Transform& t = moved()->transform();
    Vec3 p = t.position();
    // Also true exactly on the edge, so z_position ends up equal to the constant. steer compares
    // it with the edges exactly and depends on that.
    if (p.x <= kLeftEdge) {
        t.setPosition(Vec3(kLeftEdge, p.y, p.z));
        z_position = kLeftEdge;
    } else if (p.x >= kRightEdge) {
        t.setPosition(Vec3(kRightEdge, p.y, p.z));
        z_position = kRightEdge;
    }
}

void tiltControl::lean(float roll, float rollFactor, float yawFactor) {
    Transform& t = moved()->transform();
    Vec3 e = t.localEulerAngles();
    e.z = lerpAngle(e.z, roll, rollFactor);
    e.y = lerpAngle(e.y, 0.0f, yawFactor);
    t.setLocalEulerAngles(e);
}

void tiltControl::moveBy(float k, bool right) {
    float dt = engine().time().deltaTime;
    lean(right ? -kLean : kLean, 3.0f * dt, 3.0f * dt);
    Transform& t = moved()->transform();
    Vec3 p = t.position();
    // The step grows with the bike's speed: a k of 0.003 at speed 10 moves x by 0.03. It does not
    // depend on deltaTime.
    float step = k * engine().shared().get<HeavyBikeTurnsShared>().speed_now;
    float x = right ? p.x + step : p.x - step;
    if (right && x > kRightEdge) x = kRightEdge;
    if (!right && x < kLeftEdge) x = kLeftEdge;
    t.setPosition(Vec3(x, p.y, p.z));
    z_position = x;
}

void tiltControl::hold() {
    float dt = engine().time().deltaTime;
    lean(0.0f, 5.0f * dt, 8.0f * dt);
    Transform& t = moved()->transform();
    Vec3 p = t.position();
    // Undoes sideways drift that did not come through moveBy or clampEdges.
    if (p.x != z_position) t.setPosition(Vec3(z_position, p.y, p.z));
}

void tiltControl::update() {
    TiltControlShared& s = shared();
    HeavyBikeTurnsShared& bike = engine().shared().get<HeavyBikeTurnsShared>();
    if (RiderController* r = rider()) {
        playerdead = r->kind().cruiser ? engine().shared().get<TurnLevelcontrolsShared>().isdead
                                       : engine().shared().get<HeavyBikeTurnControlsShared>().isdead;
        crash = r->crash;
    } else {
        // With no controller found, the shared rider state still tells whether the player is dead.
        playerdead = playerRider(engine().shared()).isdead;
        crash = false;
    }

    // A one-shot request: it is cleared below so that the opponents are sent back once per crash.
    // They wait 200 behind and outside the road edges, with pursuit off, until resetFollowing
    // returns them.
    if (s.playerCrashed) {
        setFollow(leftbikeScript, opponentRoot(leftBike), false);
        setFollow(rightbikeScript, opponentRoot(rightBike), false);
        placeOpponent(leftBike, -3.8f, -kPlacedBack);
        placeOpponent(rightBike, 8.4f, -kPlacedBack);
        invoke("resetFollowing", kCrashResetDelay);
        s.playerCrashed = false;
    }

    // setOnce remembers the boost while it lasts, so the branch below runs in the first frame
    // after it ends.
    if (bike.boostbool) {
        setOnce = true;
    } else if (setOnce) {
        setFollow(leftbikeScript, opponentRoot(leftBike), false);
        setFollow(rightbikeScript, opponentRoot(rightBike), false);
        placeOpponent(leftBike, -5.0f, -kPlacedBack);
        placeOpponent(rightBike, 9.0f, -kPlacedBack);
        // Drops a return still pending from a crash, which would otherwise bring the opponents
        // back before the boost delay is over.
        cancelInvoke("resetFollowing");
        invoke("resetFollowing", kBoostResetDelay);
        setOnce = false;
    }

    clampEdges();

    // The time scale test matters because moveBy steps x without deltaTime; without it the bike
    // would still slide sideways during a pause.
    if (bike.startRace && !crash && !playerdead && engine().shared().get<EndlessmodeGraphicsShared>().idle() &&
        s.startTiltAfterCam && engine().time().timeScale > 0.0f)
        steer();
}

void tiltControl::steer() {
    const Input& in = engine().input();
    // Right wins when both buttons are held, except at the right edge, where left may then act.
    bool right = in.holdButton("RightButton") && z_position != kRightEdge;
    bool left = !right && in.holdButton("LeftButton") && z_position != kLeftEdge;
    if (flyoverStart || rampControl || (!right && !left)) {
        hold();
        clampEdges();
        return;
    }
    GameObject* l = opponentRoot(leftBike);
    GameObject* r = opponentRoot(rightBike);
    bool leftAlong = alongside(l);
    bool rightAlong = alongside(r);
    // Both lambdas dereference the opponent, so call them only after its alongside flag is true;
    // alongside returns false for null. A positive result means the bike is to the opponent's
    // right.
    auto dxL = [&] { return moved()->transform().position().x - l->transform().position().x; };
    auto dxR = [&] { return moved()->transform().position().x - r->transform().position().x; };
    const float k = tiltSpeed;

    if (right) {
        if (rightAlong) {
            // Steering right towards a rider on the right can move twice in a frame. With k 0.003
            // and speed 10, d = -0.6 becomes -0.57, then the slower step makes it -0.545. Between
            // -0.45 and -0.2 the bike stays put, and at -0.1 it is pushed left to -0.135.
            float d = dxR();
            if (d < -0.55f || d > 0.0f) moveBy(k, true);
            // Measured again because the move above may have changed it.
            d = dxR();
            if (d < -0.45f || d > 0.0f) moveBy(k - kNudge, true);
            else if (d > -0.2f && d < 0.0f) moveBy(k + kNudge, false);
        } else if (leftAlong) {
            // Here the bike may be on the left of the left rider: from -0.44 to 0.185 the way
            // right is blocked, and between -0.3 and 0 the bike is pushed back left.
            float d = dxL();
            if (d < -0.44f || d > 0.185f) moveBy(k, true);
            else if (d > -0.3f && d < 0.0f) moveBy(k, false);
        } else {
            moveBy(k, true);
        }
    } else {
        if (leftAlong) {
            // Mirrors the approach on the right, but with one move per frame: d = 0.5 closes
            // slowly, 0.3 stops, and 0.1 is pushed right by the stronger step. A negative d means
            // the rider is already passed, so the bike moves freely.
            float d = dxL();
            if (d > 0.45f && d <= 0.55f) {
                moveBy(k - kNudge, false);
            } else if (d >= 0.0f && d <= 0.45f) {
                if (d > 0.0f && d < 0.2f) moveBy(k + kNudge, true);
            } else {
                moveBy(k, false);
            }
        } else if (rightAlong && dxR() >= 0.0f && dxR() <= 0.44f) {
            float d = dxR();
            if (d > 0.0f && d < 0.35f) moveBy(k - kNudge, true);
        } else {
            moveBy(k, false);
        }
    }
    clampEdges();
}

DL_COMPONENT(tiltControl) {
    b.field("parentPlayer", &tiltControl::parentPlayer)
        .field("z_position", &tiltControl::z_position)
        .field("tiltSpeed", &tiltControl::tiltSpeed)
        .field("sal", &tiltControl::sal)
        .field("leftBike", &tiltControl::leftBike)
        .field("rightBike", &tiltControl::rightBike)
        .field("leftbikeScript", &tiltControl::leftbikeScript)
        .field("rightbikeScript", &tiltControl::rightbikeScript)
        .field("full", &tiltControl::full)
        .field("tallguy", &tiltControl::tallguy)
        .field("fatguy", &tiltControl::fatguy)
        .field("player", &tiltControl::player)
        .field("levelID", &tiltControl::levelID)
        .field("heavyBikeScript", &tiltControl::heavyBikeScript)
        .field("harleyBikescript", &tiltControl::harleyBikescript)
        .field("playerdead", &tiltControl::playerdead)
        .field("crash", &tiltControl::crash)
        .field("flyoverStart", &tiltControl::flyoverStart)
        .field("rampControl", &tiltControl::rampControl)
        .field("setOnce", &tiltControl::setOnce)
        .field("layerMask", &tiltControl::layerMask)
        .field("desertLevel", &tiltControl::desertLevel)
        .op("changeSliderFtn", &tiltControl::changeSliderFtn)
        .op("resetFollowing", &tiltControl::resetFollowing);
}

} // namespace dl
