#pragma once
// A headless game whose local clock the test sets, with a real SQLite
// profile in a temporary folder, for the reward calendars.
#include <memory>
#include <string>

#include "app/GameFactory.h"
#include "engine/core/Preferences.h"
#include "engine/runtime/Engine.h"
#include "engine/services/LocalClock.h"
#include "engine/services/Services.h"
#include "rewards/LocalDate.h"
#include "support/TestEngine.h"

namespace dl::test {

// 2026-03-10 09:00:00 local.
inline constexpr LocalTime kMorning = 1773133200;
inline constexpr LocalTime kHour = 3600;

struct RewardGame {
    TempDir dir;
    std::unique_ptr<Engine> engine;
    std::shared_ptr<ManualLocalClock> clock = std::make_shared<ManualLocalClock>(kMorning);

    RewardGame() { open(); }
    // A new process on the same profile (the class-level fields start afresh).
    void open() {
        engine.reset();
        GameSetup setup;
        setup.profileDir = dir.path().string();
        std::string err;
        engine = createGame(setup, err);
        engine->services().localClock = clock;
    }
    Preferences& prefs() { return engine->prefs(); }
    void frames(int n) { test::frames(*engine, n); }
    int tickets() { return prefs().getInt("Tickets"); }
    int cash() { return prefs().getInt("cash"); }
};

} // namespace dl::test
