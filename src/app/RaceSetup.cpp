/*
 * Writes the level and bike a race starts from, then follows that race through the engine's state.
 * RaceWatch::observe builds its counts by comparing each frame with the one before, while the
 * result and the report read the current state when asked. It must run after every frame, or a
 * change that comes and goes between two calls is lost.
 */
#include "app/RaceSetup.h"

#include "engine/core/Preferences.h"
#include "engine/core/SharedState.h"
#include "engine/runtime/Address.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "player/heavyBikeTurns.h"
#include "player/startMove.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/endlessmodeGraphics.h"
#include "world/jeepControl.h"

#include <algorithm>

namespace dl {

using nlohmann::json;

void prepareRace(Engine& engine, int level, int bike) {
    engine.prefs().setInt("levels", level);
    engine.prefs().flush();
    engine.shared().write("bikeSelection", "bikeCount", bike);
}

namespace {
// Walks the whole subtree. A gate adds one however high its hitCounter is.
void countDestroyed(GameObject* o, int& n) {
    if (auto* gate = o->getComponent<startMove>(); gate && (gate->missileHit || gate->hitCounter > 0)) ++n;
    if (auto* jeep = o->getComponent<jeepControl>(); jeep && jeepControl::activeInLevel(jeep->levelNumber) && jeep->health <= 0)
        ++n;
    for (GameObject* c : o->children()) countDestroyed(c, n);
}
} // namespace

int RaceWatch::carsDestroyed() const {
    int n = 0;
    for (GameObject* r : engine_.roots()) countDestroyed(r, n);
    return n;
}

std::string RaceWatch::result() const {
    std::string err;
    json mode = engine_.shared().read("endlessmodeGraphics", "gameMode", err);
    // A missing or non-text mode means no result yet, not an error.
    if (!err.empty() || !mode.is_string()) return {};
    std::string m = mode.get<std::string>();
    return (m == "LevelComplete" || m == "GameOver") ? m : std::string();
}

void RaceWatch::observe() {
    GameObject* tagged = engine_.findWithTag("Player");
    auto* bike = tagged ? static_cast<heavyBikeTurns*>(tagged->root()->getComponentByName("heavyBikeTurns")) : nullptr;
    // The baseline is reset before the comparison; otherwise a counter of 3 from before a reload
    // would hide the first three hits after it.
    if (engine_.scenes().loadCount() != load_) {
        load_ = engine_.scenes().loadCount();
        lastCounter_ = 0;
    }
    if (bike) {
        // The bike's counter mirrors the hits since the last revival; every rise is one blow.
        if (bike->counter > lastCounter_) ++hits_;
        // Follows falls as well as rises: readings of 1, 2, 0, 1 count three hits.
        lastCounter_ = bike->counter;
    }
    const std::string& mode = engine_.shared().get<EndlessmodeGraphicsShared>().gameMode;
    if (mode == game_mode::Revival) {
        inRevival_ = true;
    } else if (inRevival_) {
        // Only a step from Revival straight to Idle counts; any other mode clears the flag
        // uncounted.
        if (mode == game_mode::Idle) ++revivals_;
        inRevival_ = false;
    }
}

json RaceWatch::report() const {
    json r = json::object();
    auto* manager = engine_.findObjectOfType<endlessmodeGraphics>(true);
    auto& race = engine_.shared().get<EndlessmodeGraphicsShared>();
    if (manager) {
        r["distance"] = std::max(0.0f, manager->riderZ() - endlessmodeGraphics::kStartZ);
        r["score"] = manager->levelScore();
    } else {
        GameObject* tagged = engine_.findWithTag("Player");
        // Without a manager the distance comes from the player's root: z of -850 gives 50, and no
        // player gives null.
        r["distance"] = tagged ? json(tagged->root()->transform().position().z + 900.0) : json(nullptr);
        r["score"] = engine_.shared().get<HeavyBikeTurnsShared>().score;
    }
    r["cash"] = engine_.prefs().getInt(key::cash);
    r["coins"] = engine_.shared().get<HeavyBikeTurnsShared>().coins;
    r["knockouts"] = race.crashedOpponent;
    r["hitsTaken"] = hits_;
    r["revivals"] = revivals_;
    r["revivalScreens"] = race.reviveCounter;
    r["carsDestroyed"] = carsDestroyed();
    return r;
}

} // namespace dl
