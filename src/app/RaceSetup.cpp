#include "app/RaceSetup.h"

#include "engine/Address.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/SharedState.h"

namespace dl {

using nlohmann::json;

void prepareRace(Engine& engine, int level, int bike) {
    engine.prefs().setInt("levels", level);
    engine.prefs().flush();
    engine.shared().write("bikeSelection", "bikeCount", bike);
}

std::string RaceWatch::result() const {
    std::string err;
    json mode = engine_.shared().read("endlessmodeGraphics", "gameMode", err);
    if (!err.empty() || !mode.is_string()) return {};
    std::string m = mode.get<std::string>();
    return (m == "LevelComplete" || m == "GameOver") ? m : std::string();
}

json RaceWatch::report() const {
    auto read = [&](const char* address) -> json {
        Address a;
        std::string err;
        if (!Address::parse(address, a, err)) return nullptr;
        json v = readAddress(engine_, a, err);
        return err.empty() ? v : json(nullptr);
    };
    json r = json::object();
    json z = read("#Player.position.z");
    r["distance"] = z.is_number() ? json(z.get<double>() + 900.0) : json(nullptr);
    r["score"] = read("shared.heavyBikeTurns.score");
    r["cash"] = read("profile.cash");
    r["knockouts"] = read("shared.endlessmodeGraphics.crashedOpponent");
    r["hitsTaken"] = nullptr;
    r["revivals"] = read("shared.endlessmodeGraphics.reviveCounter");
    return r;
}

} // namespace dl
