/*
 * Exercises the SQLite store through real files in a temporary folder: what survives a reopen,
 * what a refused flush leaves behind, who may hold a profile, and how an unreadable profile is set
 * aside and replaced. The tests let one store go before opening the same folder again, because a
 * second open is refused while the first store lives. The damage tests build a profile with a
 * backup, alter the database file from outside while no store is open, then check the recovery
 * report, the entries and the files left in the folder.
 */
#include "platform/sqlite/SqlitePreferences.h"
#include "platform/TempProfileDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

namespace dl {
namespace {

namespace fs = std::filesystem;
using test::TempProfileDir;

// Opens a store that is expected to open. A failure is recorded but doesn't stop the test, so a
// caller that can't go on without a store has to assert on the pointer. The returned pointer owns
// the hold on the profile: dropping the result closes the store at the end of the statement.
std::unique_ptr<SqlitePreferences> openStore(const fs::path& dir, ProfileStoreOptions options = {}) {
    auto opened = SqlitePreferences::open(dir, options);
    EXPECT_TRUE(opened) << (opened.error ? opened.error->message : "");
    return std::move(opened.store);
}

// Reads the bytes unchanged, without newline translation. A file that can't be opened reads as an
// empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content, so nothing of a longer old file remains. The stream closes on
// return, and the bytes are then there for the next open.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL over a plain SQLite connection, bypassing the store and its checks. sqlite3_open
// creates a missing file, which the damages that first remove the database rely on.
void sqlExec(const fs::path& db, const char* sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // Does nothing when the statement succeeded and the message is still null.
    sqlite3_free(err);
    sqlite3_close(h);
}

// Returns an empty path when nothing matches, and the last one visited when several files do.
// "profile-damaged-" doesn't match "profile-backup-damaged-", so the two kinds of kept file can be
// told apart.
fs::path onlyFileWith(const TempProfileDir& dir, const std::string& fragment) {
    fs::path found;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().find(fragment) != std::string::npos) found = e.path();
    return found;
}

// Compares representations, since == would call NaN different from itself and -0.0 equal to 0.0.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(SqlitePreferences, FlushedEntriesSurviveAReopenWithKindAndExactValue) {
    TempProfileDir dir;
    struct Case {
        std::string key;
        Preferences::Kind kind;
        int i;
        float f;
        std::string s;
    };
    // The length is explicit because construction from the bare literal would stop at the NUL and
    // give "a".
    const std::string withNul("a\0b", 3);
    // Fields of the other kinds hold the defaults, so the same four reads can be checked on each
    // row. The values sit at the edges: both int limits, the smallest positive float, negative
    // zero, NaN, an embedded NUL and an empty key.
    const std::vector<Case> cases = {
        {"cash", Preferences::Kind::Int, INT_MAX, 0, ""},
        {"debt", Preferences::Kind::Int, INT_MIN, 0, ""},
        {"tiltSpeed", Preferences::Kind::Float, 0, 0.003f, ""},
        {"negZero", Preferences::Kind::Float, 0, -0.0f, ""},
        {"inf", Preferences::Kind::Float, 0, INFINITY, ""},
        {"nan", Preferences::Kind::Float, 0, std::nanf(""), ""},
        {"tiny", Preferences::Kind::Float, 0, 1e-45f, ""},
        {"boost/timerUsed", Preferences::Kind::String, 0, 0, "true"},
        {"empty", Preferences::Kind::String, 0, 0, ""},
        {"nul", Preferences::Kind::String, 0, 0, withNul},
        {"utf8", Preferences::Kind::String, 0, 0, "naïve ☀"},
        {"", Preferences::Kind::Int, 5, 0, ""},
        {"1001", Preferences::Kind::Int, 1, 0, ""},
    };
    {
        // The inner scope closes this store before the folder is opened again below.
        auto store = openStore(dir.path());
        for (const Case& c : cases) {
            if (c.kind == Preferences::Kind::Int) store->setInt(c.key, c.i);
            if (c.kind == Preferences::Kind::Float) store->setFloat(c.key, c.f);
            if (c.kind == Preferences::Kind::String) store->setString(c.key, c.s);
        }
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(store->pendingCount(), 0u);
    }
    auto store = openStore(dir.path());
    EXPECT_TRUE(store->recovery().reason.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->kindOf(c.key), c.kind);
        EXPECT_EQ(store->getInt(c.key), c.i);
        EXPECT_TRUE(sameBits(store->getFloat(c.key), c.f)) << store->getFloat(c.key);
        EXPECT_EQ(store->getString(c.key), c.s);
    }
    // Catches entries that were merged or added: the empty key and "1001" count like the others,
    // 13 in all.
    EXPECT_EQ(store->entries().size(), cases.size());
}

TEST(SqlitePreferences, DeletesAndKindChangesAreFlushedToo) {
    TempProfileDir dir;
    {
        auto store = openStore(dir.path());
        store->setInt("gone", 1);
        store->setInt("changes", 1);
        // This flush puts both rows in the database, so the next one has to remove and replace
        // stored rows, not merely forget pending writes.
        ASSERT_TRUE(store->flush());
        store->deleteKey("gone");
        store->setString("changes", "now text");
        ASSERT_TRUE(store->flush());
    }
    auto store = openStore(dir.path());
    EXPECT_FALSE(store->hasKey("gone"));
    EXPECT_EQ(store->kindOf("changes"), Preferences::Kind::String);
    EXPECT_EQ(store->getString("changes"), "now text");
}

TEST(SqlitePreferences, PendingWritesAreSavedWhenTheStoreCloses) {
    TempProfileDir dir;
    // The temporary store dies at the end of this statement without a flush call, so only its
    // closing can save the entry.
    openStore(dir.path())->setInt("MusicOff", 1);
    EXPECT_EQ(openStore(dir.path())->getInt("MusicOff"), 1);
}

TEST(SqlitePreferences, RewritingTheSameValueLeavesNothingToFlush) {
    TempProfileDir dir;
    auto store = openStore(dir.path());
    store->setString("yellowPurchased", "true");
    store->setFloat("tiltSpeed", 0.003f);
    ASSERT_TRUE(store->flush());
    store->setString("yellowPurchased", "true");
    store->setFloat("tiltSpeed", 0.003f);
    EXPECT_EQ(store->pendingCount(), 0u);
    // A value that really differs must count as pending, which shows that the zero above comes
    // from comparing values.
    store->setFloat("tiltSpeed", 0.004f);
    EXPECT_EQ(store->pendingCount(), 1u);
}

// While an outside writer holds the database, a flush fails, keeps its
// entries pending and commits none of them; the next flush commits them all.
TEST(SqlitePreferences, ARefusedFlushKeepsEverythingPendingAndCommitsNothing) {
    TempProfileDir dir;
    // The short busy timeout keeps the refused flush below from waiting long on the other
    // connection.
    auto store = openStore(dir.path(), {.lockWait = std::chrono::milliseconds(2000),
                                        .busyTimeout = std::chrono::milliseconds(50)});
    store->setInt("cash", 100);
    ASSERT_TRUE(store->flush());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(SqlitePreferences::databasePath(dir.path()).c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, before anything is written, so the store's flush
    // can't get it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store->setInt("cash", 250);
    store->setInt("leaderBoardScore", 900);
    EXPECT_FALSE(store->flush());
    // Two keys are pending: the changed cash and the new score. Reads already show the pending 250
    // although the flush failed.
    EXPECT_EQ(store->pendingCount(), 2u);
    EXPECT_EQ(store->getInt("cash"), 250);

    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM entries WHERE key = 'cash'", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The other connection still finds 100, the value of the first flush.
    EXPECT_EQ(sqlite3_column_int(st, 0), 100);
    // The statement must be finalized before the close, as sqlite3_close refuses a connection with
    // open statements. The rollback gives up the write lock that the next flush needs.
    sqlite3_finalize(st);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(store->flush());
    EXPECT_EQ(store->pendingCount(), 0u);
    store.reset();
    auto reopened = openStore(dir.path());
    EXPECT_EQ(reopened->getInt("cash"), 250);
    EXPECT_EQ(reopened->getInt("leaderBoardScore"), 900);
}

TEST(SqlitePreferences, ASecondInstanceIsRefusedWhileTheFirstHoldsTheProfile) {
    TempProfileDir dir;
    auto first = openStore(dir.path());
    first->setInt("cash", 10);

    // The wait is limited to 100 ms because the first store keeps the profile throughout, so
    // waiting can't help.
    auto second = SqlitePreferences::open(dir.path(), {.lockWait = std::chrono::milliseconds(100)});
    ASSERT_FALSE(second);
    ASSERT_TRUE(second.error);
    EXPECT_EQ(second.error->code, ProfileOpenError::Code::Locked);
    EXPECT_NE(second.error->message.find("in use by another running Dustline"), std::string::npos);
    EXPECT_NE(second.error->message.find(dir.path().string()), std::string::npos);

    // Closing the first store frees the profile and also saves its unflushed cash, which the third
    // store then reads.
    first.reset();
    auto third = openStore(dir.path());
    EXPECT_EQ(third->getInt("cash"), 10);
}

TEST(SqlitePreferences, AFolderThatCannotHoldAProfileIsReportedNotFatal) {
    TempProfileDir dir;
    writeFile(dir / "not-a-folder", "x");
    // The path leads through a regular file, so the folder can't be created there.
    auto opened = SqlitePreferences::open(dir / "not-a-folder" / "profile");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error->code, ProfileOpenError::Code::Unusable);
    EXPECT_FALSE(opened.error->message.empty());
}

// A profile with enough entries to span several pages, opened twice so the
// backup holds it.
void makeProfileWithBackup(const fs::path& dir) {
    {
        auto store = openStore(dir);
        store->setInt("cash", 500);
        for (int i = 0; i < 200; ++i)
            store->setString("filler" + std::to_string(i), std::string(100, 'x'));
        // In a helper an ASSERT returns only from the helper, not from the calling test.
        ASSERT_TRUE(store->flush());
    }
    // The result is dropped at once, which leaves the profile free for the caller to alter and
    // reopen.
    openStore(dir);
}

// One way to spoil a closed database file. The function returns void, so it may use ASSERT, and
// the name goes into the test name.
struct Damage {
    const char* name;
    std::function<void(const fs::path& db)> apply;
};

// The cases range from ruined bytes and cut files, through valid databases with a foreign layout
// or version, to single rows that the store can't accept.
const Damage kDamages[] = {
    {"garbage_bytes",
     [](const fs::path& db) {
         std::string bytes(fs::file_size(db), '\0');
         // A generator with a fixed seed gives the same garbage on each run, and the file keeps
         // its size. The shift skips the low bits, which repeat after short periods.
         unsigned x = 12345;
         for (char& c : bytes)
             c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
         writeFile(db, bytes);
     }},
    {"garbage_inside",
     [](const fs::path& db) {
         std::string bytes = readFile(db);
         // The loop overwrites bytes 4096 to 12287, so the file must be longer than 12288. The 200
         // fillers of 100 characters make it so. The start of the file stays intact, so looking at
         // the header alone won't reveal this damage.
         ASSERT_GT(bytes.size(), 3 * 4096u);
         for (std::size_t i = 4096; i < 3 * 4096; ++i)
             bytes[i] = static_cast<char>(0xA5);
         writeFile(db, bytes);
     }},
    {"truncated_half", [](const fs::path& db) { fs::resize_file(db, fs::file_size(db) / 2); }},
    {"truncated_header", [](const fs::path& db) { fs::resize_file(db, 60); }},
    {"emptied", [](const fs::path& db) { fs::resize_file(db, 0); }},
    {"other_program_database",
     [](const fs::path& db) {
         fs::remove(db);
         sqlExec(db,
                 "CREATE TABLE settings (name TEXT, value TEXT); INSERT INTO settings VALUES ('a', 'b');");
     }},
    {"entries_of_another_layout",
     [](const fs::path& db) {
         fs::remove(db);
         // The table has the expected name but only two columns, while a row of the store has
         // three: key, kind and value.
         sqlExec(db, "PRAGMA application_id = 1148537966; PRAGMA user_version = 1; "
                     "CREATE TABLE entries (key TEXT PRIMARY KEY, value TEXT);");
     }},
    {"newer_version", [](const fs::path& db) { sqlExec(db, "PRAGMA user_version = 7;"); }},
    {"entry_of_unknown_kind",
     [](const fs::path& db) { sqlExec(db, "INSERT INTO entries VALUES ('x', 9, 1);"); }},
    {"int_out_of_range",
     [](const fs::path& db) { sqlExec(db, "INSERT INTO entries VALUES ('x', 0, 4294967296);"); }},
    {"float_stored_as_text",
     [](const fs::path& db) { sqlExec(db, "INSERT INTO entries VALUES ('x', 1, 'a');"); }},
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedProfile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedProfile, IsMovedAsideAsItWasAndTheBackupRestored) {
    TempProfileDir dir;
    makeProfileWithBackup(dir.path());
    const fs::path db = SqlitePreferences::databasePath(dir.path());
    GetParam().apply(db);
    // Taken after the damage and before the open, to compare with the file that is set aside.
    const std::string damagedBytes = readFile(db);

    testing::internal::CaptureStderr();
    auto store = openStore(dir.path());
    // The capture ends before the assertion below, so a failed open can't leave stderr redirected.
    const std::string stderrText = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(store);

    EXPECT_TRUE(store->recovery().restoredBackup);
    EXPECT_FALSE(store->recovery().reason.empty());
    EXPECT_EQ(store->getInt("cash"), 500);
    EXPECT_EQ(store->getString("filler199"), std::string(100, 'x'));
    EXPECT_NE(stderrText.find("damaged"), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("restored"), std::string::npos) << stderrText;

    const fs::path kept = onlyFileWith(dir, "profile-damaged-");
    ASSERT_FALSE(kept.empty());
    // The kept file must equal the damaged one byte for byte: recovery may move it but not alter
    // it.
    EXPECT_EQ(readFile(kept), damagedBytes);

    // The restored profile is a working one.
    store->setInt("cash", 600);
    ASSERT_TRUE(store->flush());
    store.reset();
    auto again = openStore(dir.path());
    EXPECT_TRUE(again->recovery().reason.empty());
    EXPECT_EQ(again->getInt("cash"), 600);
    // The second start set nothing more aside. The short fragment would also count a damaged
    // backup.
    EXPECT_EQ(dir.countFiles("-damaged-"), 1);
}

TEST_P(DamagedProfile, WithoutABackupIsMovedAsideAndAFreshProfileStarts) {
    TempProfileDir dir;
    makeProfileWithBackup(dir.path());
    // With the backup gone there is nothing to restore, so the same damage must lead to an empty
    // store.
    fs::remove(SqlitePreferences::backupPath(dir.path()));
    GetParam().apply(SqlitePreferences::databasePath(dir.path()));

    testing::internal::CaptureStderr();
    auto store = openStore(dir.path());
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->recovery().restoredBackup);
    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(dir.countFiles("profile-damaged-"), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedProfile, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqlitePreferences, ADamagedBackupIsKeptTooAndAFreshProfileStarts) {
    TempProfileDir dir;
    makeProfileWithBackup(dir.path());
    writeFile(SqlitePreferences::databasePath(dir.path()), "not a database at all");
    writeFile(SqlitePreferences::backupPath(dir.path()), "nor is this");

    testing::internal::CaptureStderr();
    auto store = openStore(dir.path());
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->entries().empty());
    // Profile and backup are kept as separate files, each with its own prefix and its content
    // unchanged.
    EXPECT_EQ(readFile(onlyFileWith(dir, "profile-damaged-")), "not a database at all");
    EXPECT_EQ(readFile(onlyFileWith(dir, "profile-backup-damaged-")), "nor is this");
}

TEST(SqlitePreferences, AMissingProfileComesBackFromTheBackup) {
    TempProfileDir dir;
    makeProfileWithBackup(dir.path());
    // The file is absent, not damaged, yet the start must use the backup rather than begin empty.
    fs::remove(SqlitePreferences::databasePath(dir.path()));

    testing::internal::CaptureStderr();
    auto store = openStore(dir.path());
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(store->recovery().restoredBackup);
    EXPECT_EQ(store->getInt("cash"), 500);
}

TEST(SqlitePreferences, TheBackupHoldsTheProfileAsOfTheLastCleanStart) {
    TempProfileDir dir;
    auto store = openStore(dir.path());
    store->setInt("cash", 1);
    ASSERT_TRUE(store->flush());
    // The old store has to go first: in a plain assignment the new open would run while the old
    // store still holds the profile.
    store.reset();
    store = openStore(dir.path());
    // The second start has copied cash 1 to the backup, so this 2 reaches the profile only.
    store->setInt("cash", 2);
    ASSERT_TRUE(store->flush());
    store.reset();

    // A leftover of an interrupted refresh must not get in the way.
    writeFile(dir / "profile-backup.db.tmp", "half a copy");
    fs::path copy = dir / "copy";
    fs::create_directory(copy);
    // The backup is opened as the profile of another folder, so checking it doesn't start the
    // original profile and refresh the backup.
    fs::copy_file(SqlitePreferences::backupPath(dir.path()), SqlitePreferences::databasePath(copy));
    EXPECT_EQ(openStore(copy)->getInt("cash"), 1);
    // This start finds a sound profile with cash 2 and brings the backup up to it, as the second
    // copy shows.
    auto reopened = openStore(dir.path());
    EXPECT_TRUE(reopened->recovery().reason.empty());
    reopened.reset();
    fs::copy_file(SqlitePreferences::backupPath(dir.path()), SqlitePreferences::databasePath(copy),
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(openStore(copy)->getInt("cash"), 2);
    EXPECT_FALSE(fs::exists(dir / "profile-backup.db.tmp"));
}

// A start that finds the backup already holding the profile leaves it be (the
// copy costs several disk syncs); a changed profile or a damaged backup is
// copied again.
TEST(SqlitePreferences, AnUpToDateBackupIsKeptAndAStaleOrDamagedOneRefreshed) {
    TempProfileDir dir;
    const fs::path bak = SqlitePreferences::backupPath(dir.path());
    auto store = openStore(dir.path());
    store->setInt("cash", 7);
    store->setString("name", "rider");
    ASSERT_TRUE(store->flush());
    store.reset();
    openStore(dir.path()).reset(); // the backup now holds cash 7
    const auto written = fs::last_write_time(bak);
    // The leftover must vanish even on a start that makes no new copy.
    writeFile(dir / "profile-backup.db.tmp", "half a copy");
    openStore(dir.path()).reset();
    EXPECT_EQ(fs::last_write_time(bak), written) << "nothing changed: no new copy";
    EXPECT_FALSE(fs::exists(dir / "profile-backup.db.tmp"));

    fs::path copy = dir / "copy";
    fs::create_directory(copy);
    // Reads cash from the backup by opening a copy in a separate folder. It overwrites the copy of
    // the previous call.
    auto backupCash = [&] {
        fs::copy_file(bak, SqlitePreferences::databasePath(copy), fs::copy_options::overwrite_existing);
        return openStore(copy)->getInt("cash");
    };
    store = openStore(dir.path());
    store->setInt("cash", 8);
    ASSERT_TRUE(store->flush());
    store.reset();
    // The flush and the close left the backup alone; it still holds the 7 from the earlier start.
    EXPECT_EQ(backupCash(), 7);
    openStore(dir.path()).reset();
    EXPECT_EQ(backupCash(), 8) << "a changed profile is copied at the next start";

    // The profile itself is sound here, so the start must keep it and write the backup anew.
    writeFile(bak, "not a database");
    testing::internal::CaptureStderr();
    openStore(dir.path()).reset();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(backupCash(), 8) << "a damaged backup is replaced";
}

TEST(SqlitePreferences, ResetMovesProfileAndBackupAsideAndStartsEmpty) {
    TempProfileDir dir;
    makeProfileWithBackup(dir.path());
    auto store = openStore(dir.path());
    store->setInt("helmets", 9); // pending: goes into the kept file

    // The same store stays usable afterwards: it is empty and takes new writes without being
    // reopened.
    auto moved = store->resetAside();
    ASSERT_TRUE(moved);
    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(dir.countFiles("profile-reset-"), 1);
    EXPECT_EQ(dir.countFiles("profile-backup-reset-"), 1);
    store->setInt("cash", 3);
    ASSERT_TRUE(store->flush());
    store.reset();

    // The next start neither restores the old profile nor loses the new one.
    auto fresh = openStore(dir.path());
    EXPECT_TRUE(fresh->recovery().reason.empty());
    EXPECT_EQ(fresh->getInt("cash"), 3);
    EXPECT_FALSE(fresh->hasKey("helmets"));
    fresh.reset();

    fs::path old = dir / "old";
    fs::create_directory(old);
    // Opening the file set aside as a profile of its own shows that it is complete, with the
    // flushed cash 500 and the helmets 9 that were still pending at the reset.
    fs::copy_file(onlyFileWith(dir, "profile-reset-"), SqlitePreferences::databasePath(old));
    auto kept = openStore(old);
    EXPECT_EQ(kept->getInt("cash"), 500);
    EXPECT_EQ(kept->getInt("helmets"), 9);
}

} // namespace
} // namespace dl
