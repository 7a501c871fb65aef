// The profile store against a bare SQLite transaction writing the same rows
// into the same table layout on the same disk, so the store's own overhead
// shows apart from the cost of the commit itself.
#include "platform/sqlite/SqlitePreferences.h"
#include "profile/ProfileKeys.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

// Measures the preference store's writes, reads and opening, and the same kind of upsert sent
// straight to SQLite. Each benchmark works in its own temporary directory, declared before the
// store so that the store closes before the directory is removed. The store benchmarks start from
// one fixed profile that is already flushed, so only the entries set in the loop are pending.
// Benchmarks that commit or open files report real time, since waiting for the disk uses no CPU
// time.
class BenchDir {
  public:
    BenchDir() {
        // A random name keeps runs and parallel processes out of each other's files.
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("dustline-bench-" + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~BenchDir() {
        // The overload taking an error code does not throw on a failed removal; an exception
        // leaving a destructor would end the process.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A profile of a player some way into the game: about as many entries as the
// game ever writes.
void fillProfile(dl::Preferences& p) {
    p.setInt(dl::key::cash, 12000);
    p.setInt(dl::key::levels, 6);
    // Levels 1 to 6 are unlocked and 7 to 16 locked, in line with the level count of 6 set above.
    for (int level = 1; level <= 16; ++level)
        p.setString(dl::levelUnlockedKey(level), level <= 6 ? "true" : "false");
    for (const auto& k : {dl::key::boosts, dl::key::helmets, dl::key::timers, dl::key::shields,
                          dl::key::ammos, dl::key::missile, dl::key::Tickets})
        p.setInt(k, 3);
    for (int i = 0; i < 60; ++i)
        p.setString("item" + std::to_string(i) + "Purchased", "true");
    p.setFloat(dl::key::totalDistaneCovered, 12345.5f);
    p.flush();
}

std::unique_ptr<dl::SqlitePreferences> openFilled(const BenchDir& dir) {
    auto store = std::move(dl::SqlitePreferences::open(dir.path()).store);
    fillProfile(*store);
    return store;
}

// What the race manager writes at the end of a race, then flushes.
void BM_StoreFlushRacePayout(benchmark::State& state) {
    BenchDir dir;
    auto store = openFilled(dir);
    int n = 0;
    for (auto _ : state) {
        ++n;
        // Values derive from n so that every pass changes them: cash goes 12001, 12002, and the
        // flag below flips each time.
        store->setInt(dl::key::cash, 12000 + n);
        store->setInt(dl::key::leaderBoardScore, n * 3);
        store->setInt(dl::key::singelLevelScore, n * 2);
        store->setFloat(dl::key::totalDistaneCovered, 12345.5f + n);
        store->setString(dl::key::level2Unlocked, n % 2 ? "true" : "false");
        if (!store->flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_StoreFlushRacePayout)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StoreFlushSingleEntry(benchmark::State& state) {
    BenchDir dir;
    auto store = openFilled(dir);
    int n = 0;
    for (auto _ : state) {
        store->setInt(dl::key::cash, ++n);
        if (!store->flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_StoreFlushSingleEntry)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StoreReadEntry(benchmark::State& state) {
    BenchDir dir;
    auto store = openFilled(dir);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->getInt(dl::key::cash));
}
BENCHMARK(BM_StoreReadEntry);

void BM_StoreReadFlag(benchmark::State& state) {
    BenchDir dir;
    auto store = openFilled(dir);
    for (auto _ : state)
        benchmark::DoNotOptimize(dl::isTrue(*store, dl::key::level2Unlocked));
}
BENCHMARK(BM_StoreReadFlag);

// Start-up: lock, integrity check, load and backup refresh.
void BM_StoreOpen(benchmark::State& state) {
    BenchDir dir;
    // The returned store is dropped at once, so it is closed before the loop opens the same
    // directory.
    openFilled(dir);
    for (auto _ : state) {
        // The result dies at the end of the pass, so closing is timed too and the next open does
        // not meet a store still in use.
        auto opened = dl::SqlitePreferences::open(dir.path());
        if (!opened) state.SkipWithError("open failed");
    }
}
BENCHMARK(BM_StoreOpen)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same rows through SQLite alone: prepared statement, one transaction, WAL.
// Argument 0: rows per transaction; argument 1: 2 = synchronous FULL, 1 = NORMAL.
void BM_BareSqliteTransaction(benchmark::State& state) {
    BenchDir dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir.path() / "bare.db").c_str(), &db);
    const std::string pragmas =
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = " + std::to_string(state.range(1)) + ";";
    // Runs before any transaction, because SQLite does not change the synchronous level or enter
    // WAL inside one.
    sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(
        db,
        "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID",
        nullptr, nullptr, nullptr);
    // Gives the table existing rows, near the 86 entries the profile fill writes.
    for (int i = 0; i < 100; ++i) {
        const std::string sql = "INSERT INTO entries VALUES ('filler" + std::to_string(i) + "', 2, 'true')";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_stmt* upsert = nullptr;
    // The first transaction inserts the keys and later ones replace them, so the table stays at
    // 100 rows plus those of the argument.
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO entries (key, kind, value) VALUES (?1, ?2, ?3)", -1,
                       &upsert, nullptr);
    const char* keys[] = {"cash", "leaderBoardScore", "singelLevelScore", "totalDistaneCovered",
                          "level2Unlocked"};
    // Must not exceed the five keys above, which the loop indexes by row.
    const int rows = static_cast<int>(state.range(0));
    int n = 0;
    for (auto _ : state) {
        ++n;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int r = 0; r < rows; ++r) {
            // SQLITE_STATIC makes SQLite use the pointer without copying; string literals live
            // long enough for that.
            sqlite3_bind_text(upsert, 1, keys[r], -1, SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, 0);
            sqlite3_bind_int(upsert, 3, n + r);
            sqlite3_step(upsert);
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(upsert);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");
    }
    // Has to come before the close, which refuses with SQLITE_BUSY while a statement is open.
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
// Five rows match the race payout and one row the single entry, each at both sync levels.
BENCHMARK(BM_BareSqliteTransaction)
    ->ArgNames({"rows", "sync"})
    ->Args({5, 2})
    ->Args({1, 2})
    ->Args({5, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace
