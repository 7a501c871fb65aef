/*
 * Builds a headless game around one bike and steps it for the tests. The constructor works in a
 * fixed order: asset folder, engine, profile, shared race state, scene, and last the lookup of
 * bike, motion and rider. The first failure leaves its text in error_ and ends the setup, so a
 * test must find error() empty before using the other accessors, whose pointers may still be null.
 */
#include "player/BikeRig.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "app/GameFactory.h"
#include "engine/core/SharedState.h"
#include "engine/scene/SceneManager.h"
#include "profile/ProfileKeys.h"

namespace dl::test {

namespace fs = std::filesystem;

BikeRig::BikeRig(RigOptions options) {
    // The real assets with the fixture road as the only scene.
    const fs::path real = fs::path(DUSTLINE_SOURCE_DIR) / "assets";
    const fs::path assets = dir_.path() / "assets";
    fs::create_directories(assets / "scenes");
    // Linking avoids copying the assets. The scenes folder is a real one, so the files written
    // below stay out of the source tree.
    for (const char* sub : {"prefabs", "clips", "sounds", "models", "textures"})
        if (fs::exists(real / sub)) fs::create_directory_symlink(real / sub, assets / sub);
    fs::copy_file(fs::path(DUSTLINE_SOURCE_DIR) / "tests/player/fixtures/desertFixture.json",
                  assets / "scenes/desertFixture.json");
    std::ofstream(assets / "scenes/build.json") << R"(["desertFixture"])";

    GameSetup setup;
    setup.assetsDir = assets.string();
    setup.profileDir = (dir_.path() / "profile").string();
    engine_ = createGame(setup, error_);
    if (!engine_) return;
    Preferences& prefs = engine_->prefs();
    prefs.setInt(key::levels, options.level);
    prefs.setInt(key::cash, 1000);
    // Runs after the defaults, so a test can override level and cash, and before the scene load,
    // so the scene sees its entries.
    if (options.profile) options.profile(prefs);
    engine_->shared().get<BikeSelectionShared>().bikeCount = options.bikeCount;
    // No race manager on the fixture road: the race is running.
    engine_->shared().get<EndlessmodeGraphicsShared>().gameMode = game_mode::Idle;
    error_ = engine_->scenes().loadSceneNow("desertFixture");
    if (!error_.empty()) return;
    bike_ = engine_->findWithTag("Player");
    motion_ = bike_ ? bike_->getComponent<heavyBikeTurns>() : nullptr;
    rider_ = motion_ ? motion_->rider() : nullptr;
    if (!rider_) error_ = "no rider on the bike";
}

BikeRig::~BikeRig() = default;

void BikeRig::frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame();
}

void BikeRig::gameSeconds(double s) {
    // The small tolerance used below keeps rounding in the summed clock from costing an extra
    // frame. Game time must be advancing, or the wait does not end.
    const double until = engine_->time().time + s;
    while (engine_->time().time < until - 1e-9) engine_->frame();
}

void BikeRig::startRace() {
    // Waits at most 30 frames for the start flag; the frame after the loop lets the bike act on
    // it.
    for (int i = 0; i < 30 && !engine_->shared().get<HandleArrowShared>().start; ++i) engine_->frame();
    engine_->frame();
}

void BikeRig::handOver() { engine_->shared().get<TiltControlShared>().startTiltAfterCam = true; }

GameObject* BikeRig::obstacle(const std::string& tag, const std::string& name, int layer, const Vec3& position,
                              bool trigger, GameObject* parent) {
    GameObject* o = engine_->createObject(name, parent);
    o->setTag(tag);
    o->setLayer(layer);
    o->transform().setPosition(position);
    auto* box = o->addComponent<BoxCollider>();
    box->isTrigger = trigger;
    return o;
}

Collision BikeRig::contact(GameObject* o) {
    Collision c;
    c.gameObject = o;
    c.collider = o->getComponent<Collider>();
    return c;
}

} // namespace dl::test
