// A profile that cannot be written: found at start, refused headless and
// shown in a window; a flush that fails later is reported everywhere, kept
// pending and tried again.
#include "platform/FaultVfs.h"
#include "platform/TempProfileDir.h"
#include "platform/sqlite/SqlitePreferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/GameFactory.h"
#include "app/HeadlessRunner.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/UiSystem.h"
#include "support/TestEngine.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace dl {
namespace {

// Writes a cash value with no fault in the way and lets the store go on return, so a test can
// reopen a profile that already exists on disk. A failed ASSERT in here ends only this helper, not
// the test that called it.
void seed(const std::filesystem::path& dir, int cash) {
    auto opened = SqlitePreferences::open(dir);
    ASSERT_TRUE(opened);
    opened.store->setInt("cash", cash);
    ASSERT_TRUE(opened.store->flush());
}

TEST(UnwritableProfile, IsFoundAtOpenAndStillReads) {
    test::TempProfileDir dir;
    seed(dir.path(), 700);
    test::FaultVfs vfs("dustline-full-disk");
    vfs.failWrites = true;
    // The fault is on before the open, so the open itself has to notice it; nothing is set or
    // flushed through this store.
    auto opened = SqlitePreferences::open(dir.path(), {.vfs = vfs.name()});
    EXPECT_FALSE(opened);
    ASSERT_TRUE(opened.error);
    EXPECT_EQ(opened.error->code, ProfileOpenError::Code::Unwritable);
    EXPECT_NE(opened.error->message.find("cannot be written"), std::string::npos) << opened.error->message;
    EXPECT_NE(opened.error->message.find("progress would not be saved"), std::string::npos);
    // The result counts as false and still carries a store: its truth value tells of the error, so
    // the store pointer has to be tested separately.
    ASSERT_TRUE(opened.store) << "kept for reading";
    EXPECT_FALSE(opened.store->writable());
    EXPECT_EQ(opened.store->getInt("cash"), 700);
}

TEST(UnwritableProfile, AFailedFlushIsKeptPendingAndTriedAgain) {
    test::TempProfileDir dir;
    test::FaultVfs vfs("dustline-filling-disk");
    {
        auto opened = SqlitePreferences::open(dir.path(), {.vfs = vfs.name()});
        ASSERT_TRUE(opened);
        auto& store = *opened.store;
        store.setInt("cash", 2500);
        // Switched on only after the open and the setInt, so that the flush is the first call
        // expected to fail.
        vfs.failWrites = true;
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.saveProblem().empty());
        // This is a running total: it still reads 1 after the good flush below, whereas
        // saveProblem() is emptied by it.
        EXPECT_EQ(store.flushFailures(), 1);
        EXPECT_EQ(store.pendingCount(), 1u);
        vfs.failWrites = false;
        EXPECT_TRUE(store.flush()) << "the next flush writes what the failed one could not";
        EXPECT_TRUE(store.saveProblem().empty());
        EXPECT_EQ(store.flushFailures(), 1);
    }
    // The first store is gone with its scope, so this value has to come from disk and not from the
    // memory of the store that set it.
    auto again = SqlitePreferences::open(dir.path());
    ASSERT_TRUE(again);
    EXPECT_EQ(again.store->getInt("cash"), 2500);
}

TEST(UnwritableProfile, TheProblemIsOnScreenUntilAFlushSucceeds) {
    test::TempProfileDir dir;
    test::FaultVfs vfs("dustline-screen-notice");
    auto opened = SqlitePreferences::open(dir.path(), {.vfs = vfs.name()});
    ASSERT_TRUE(opened);
    auto engine = test::makeEngine();
    // Shared, because the engine gets the store while the test goes on setting and flushing it.
    // From here on opened.store has been moved from and must not be used.
    std::shared_ptr<SqlitePreferences> store(std::move(opened.store));
    engine->setPreferences(store);
    // Reads the label texts as they are at the time of the call, so a frame() has to run between a
    // flush and this check.
    auto shown = [&] {
        for (std::size_t i = 0; i < engine->ui().labelCount(); ++i)
            if (engine->ui().labelText(i).find("Progress could not be saved") != std::string_view::npos) return true;
        return false;
    };
    engine->frame();
    EXPECT_FALSE(shown());
    store->setInt("cash", 5);
    vfs.failWrites = true;
    store->flush();
    engine->frame();
    EXPECT_TRUE(shown());
    vfs.failWrites = false;
    store->flush();
    engine->frame();
    EXPECT_FALSE(shown());
}

TEST(UnwritableProfile, AHeadlessGameRefusesToStartAWindowShowsANotice) {
    test::TempProfileDir dir;
    seed(dir.path(), 10);
    // The setup below names only a folder, so the game can meet the faults only through SQLite's
    // default VFS. The seed has to come first, while writes still succeed.
    test::FaultVfs vfs("dustline-refuse-start", /*makeDefault=*/true);
    vfs.failWrites = true;
    GameSetup setup;
    setup.profileDir = dir.path().string();
    std::string error;
    EXPECT_EQ(createGame(setup, error), nullptr);
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;

    // The disk goes on failing and only this flag changes, so the difference between refusal and
    // notice comes from the flag alone.
    setup.allowUnwritableProfile = true;
    auto windowed = createGame(setup, error);
    ASSERT_NE(windowed, nullptr);
    EXPECT_NE(windowed->notice().find("Progress will not be saved"), std::string::npos);
    EXPECT_EQ(windowed->prefs().getInt("cash"), 10);
    // Drops the game, and its profile with it, before the default VFS is changed back.
    windowed.reset();
    // The default VFS is state of the whole process: without this, later opens that name no VFS
    // would still go to the fault VFS of this test.
    sqlite3_vfs_register(sqlite3_vfs_find("unix"), 1);
}

// A disk that fills during the race: the last flush fails, the report says
// so and the run exits non-zero.
TEST(UnwritableProfile, AHeadlessRunWhoseFlushFailsExitsNonZero) {
    test::TempDir dir;
    dir.write("assets/scenes/build.json", R"(["arena"])");
    dir.write("assets/scenes/arena.json", R"({"objects": [{"name": "a"}]})");
    dir.write("script.json", R"({"steps": [{"at": 0.5, "set": "profile.cash", "value": 999}]})");
    RunOptions opt;
    opt.scene = "arena";
    opt.assetsDir = (dir / "assets").string();
    opt.profileDir = (dir / "profile").string();
    opt.script = (dir / "script.json").string();
    opt.report = (dir / "report.json").string();

    // One full headless run on a fresh profile, giving the exit code, the error output and the
    // number of WAL syncs it made. Passing -1 sets no limit, as the first run shows by having to
    // succeed.
    auto run = [&](long walSyncsAllowed) {
        test::FaultVfs vfs("dustline-fill-later", /*makeDefault=*/true);
        vfs.failAfterWalSyncs = walSyncsAllowed;
        // Both runs start without a profile and so do the same work, which lets the sync count of
        // the first place the failure in the second.
        std::filesystem::remove_all(dir / "profile");
        ::testing::internal::CaptureStderr();
        int code = runHeadless(opt);
        std::string err = ::testing::internal::GetCapturedStderr();
        long syncs = vfs.walSyncs();
        sqlite3_vfs_register(sqlite3_vfs_find("unix"), 1);
        return std::tuple{code, err, syncs};
    };
    // The failure point is measured, not fixed: if the good run makes 5 syncs, the next one is
    // allowed 4 and fails at the last. A change in how often the game commits therefore needs no
    // change here.
    auto [okCode, okErr, syncs] = run(-1);
    ASSERT_EQ(okCode, 0) << okErr;
    // Again, with the disk full from the last commit on.
    auto [code, err, unused] = run(syncs - 1);
    (void)unused;
    EXPECT_EQ(code, 2) << err;
    EXPECT_NE(err.find("profile flush failed"), std::string::npos) << err;
    std::ifstream in(opt.report);
    // With exceptions turned off, a missing or broken report gives a discarded value, which fails
    // the is_object() check instead of throwing.
    auto report = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["profileSaved"], false);
    EXPECT_GE(report["profileFlushFailures"], 1);
}

} // namespace
} // namespace dl
