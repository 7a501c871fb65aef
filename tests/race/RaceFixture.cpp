/*
 * Creates a game, fills its profile, loads the desert scene and then steps it frame by frame for
 * the race tests. Simulated input goes through the engine's beforeFrame hook, so it arrives at the
 * start of a frame that the helper itself runs. startRacing must come before a test that needs a
 * race under way, since the constructor leaves the opening state in place.
 */
#include "race/RaceFixture.h"

#include <gtest/gtest.h>

#include "app/GameFactory.h"
#include "app/RaceSetup.h"
#include "engine/core/Preferences.h"
#include "engine/core/SharedState.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/endlessmodeGraphics.h"

namespace dl::test {

// The order matters: the wallet is written first, so an entry in profileInts can still override
// it, and both are in the profile before the scene loads and its objects read them. Errors are
// recorded as test failures, because a constructor has no result to return.
Race::Race(const RaceOptions& o) {
    GameSetup setup;
    setup.seed = o.seed;
    if (o.profileDir.empty()) setup.memoryProfile = true;
    else setup.profileDir = o.profileDir;
    std::string err;
    engine_ = createGame(setup, err);
    if (!engine_) {
        ADD_FAILURE() << err;
        return;
    }
    engine_->prefs().setInt(key::cash, o.cash);
    for (const auto& [k, v] : o.profileInts) engine_->prefs().setInt(k, v);
    prepareRace(*engine_, o.level, o.bike);
    err = engine_->scenes().loadSceneNow("desert");
    if (!err.empty()) ADD_FAILURE() << err;
}

Race::~Race() = default;

Preferences& Race::prefs() { return engine_->prefs(); }
SharedState& Race::shared() { return engine_->shared(); }

endlessmodeGraphics& Race::manager() {
    auto* m = engine_->findObjectOfType<endlessmodeGraphics>(true);
    if (!m) throw std::runtime_error("no race manager in the scene");
    return *m;
}

// The tag may sit on a child, so this climbs to the root, which is the object that has to be
// moved.
GameObject& Race::bike() {
    GameObject* b = engine_->findWithTag("Player");
    if (!b) throw std::runtime_error("no object tagged Player");
    return *b->root();
}

bool Race::active(const std::string& path) {
    GameObject* o = engine_->findPath(path);
    return o && o->activeInHierarchy();
}

void Race::frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame();
}

void Race::tapKey(Key k) {
    engine_->beforeFrame = [k](Engine& e) { e.input().setKey(k, true); };
    frames(1);
    // The release needs a frame of its own, or the game would never see the key held. The hook is
    // cleared afterwards so later frames do not repeat the release.
    engine_->beforeFrame = [k](Engine& e) { e.input().setKey(k, false); };
    frames(1);
    engine_->beforeFrame = nullptr;
}

// The rectangle counts y from the top and the pointer from the bottom. On a screen 720 high, a
// button at y 100 with height 40 is tapped at 720 - 120 = 600.
bool Race::tap(const std::string& path) {
    GameObject* o = engine_->findPath(path);
    Rect r;
    if (!o || !engine_->ui().rectOf(o, r)) return false;
    // Touch and mouse positions count from the bottom-left corner.
    Vec2 p(r.x + r.w * 0.5f, float(engine_->screenHeight()) - (r.y + r.h * 0.5f));
    engine_->beforeFrame = [p](Engine& e) { e.input().setPointer(true, p); };
    frames(1);
    engine_->beforeFrame = [p](Engine& e) { e.input().setPointer(false, p); };
    frames(1);
    engine_->beforeFrame = nullptr;
    return true;
}

void Race::startRacing() {
    frames(2);
    // The rider's own start does this once the player's bike carries a rider controller.
    if (!engine_->findComponentByTypeName("heavyBikeTurnControls") && !engine_->findComponentByTypeName("turnLevelcontrols"))
        rider().resetAtRaceStart(prefs().getInt(key::cash));
    // These three flags stand for the end of the opening sequence, and the closing frame lets the
    // scene's components react to them.
    shared().get<HandleArrowShared>().start = true;
    shared().get<TiltControlShared>().startTiltAfterCam = true;
    shared().get<HeavyBikeTurnsShared>().startRace = true;
    frames(1);
}

void Race::moveBikeTo(float z) {
    GameObject& b = bike();
    Vec3 p = b.transform().position();
    if (auto* body = b.getComponent<Rigidbody>()) {
        // Zeroing the velocity as well keeps leftover speed out of code that reads it.
        body->setKinematic(true);
        body->setVelocity(Vec3(0.0f));
    }
    b.transform().setPosition(Vec3(p.x, p.y, z));
}

void Race::gameSeconds(float s, float limit) {
    const double until = engine_->time().time + double(s);
    // With the time scale at 0 the game clock never reaches its target, so the unscaled clock ends
    // the loop.
    const double stop = engine_->time().unscaledTime + double(limit);
    while (engine_->time().time + 1e-9 < until && engine_->time().unscaledTime < stop) engine_->frame();
}

const std::string& Race::gameMode() { return shared().get<EndlessmodeGraphicsShared>().gameMode; }

RiderShared& Race::rider() { return playerRider(shared()); }

} // namespace dl::test
