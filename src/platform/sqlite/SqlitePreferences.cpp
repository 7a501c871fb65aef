/*
 * Keeps a profile of keyed int, float and string entries in an SQLite file, with the whole set
 * also held in memory. Reads are answered from that map; writes change the map and mark the key
 * dirty, and flush carries the dirty keys to disk in one transaction. Opening takes a folder lock,
 * checks the file, moves a damaged one aside, restores the backup or builds an empty profile, then
 * tests that it can be written. New and copied databases are built under a temporary name, synced
 * and then renamed into place.
 */
#include "platform/sqlite/SqlitePreferences.h"

#include <cctype>
#include "engine/core/Log.h"
#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace dl {

namespace fs = std::filesystem;

namespace {

// Marks the file as ours, so a stray database dropped into the folder is not
// taken for a profile.
constexpr int kApplicationId = 0x44754c6e;
// checkAndLoad accepts this number and no other, so raising it without a migration would have
// existing profiles set aside as damaged.
constexpr int kSchemaVersion = 1;

// Compared letter for letter with what the file holds: any other layout is
// treated as damage. Kinds and value types are checked when the file is read
// rather than by CHECK constraints, which made every flush ten times dearer.
constexpr const char* kCreateEntries =
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// Stored kind numbers; fixed by the file format, independent of the enum.
constexpr int kStoredInt = 0;
constexpr int kStoredFloat = 1;
constexpr int kStoredString = 2;

// Keeps the enum apart from the numbers in the file, so reordering the enumerators leaves stored
// profiles readable. The last return serves only a value outside the three enumerators.
int storedKind(Preferences::Kind k) {
    switch (k) {
    case Preferences::Kind::Int:
        return kStoredInt;
    case Preferences::Kind::Float:
        return kStoredFloat;
    case Preferences::Kind::String:
        return kStoredString;
    }
    return kStoredInt;
}

// Recovery is loud on purpose: the player should learn that the profile was
// repaired even when the log goes nowhere.
void report(const std::string& message) {
    log().error("{}", message);
}

// Appends to the full name instead of replacing the extension, because SQLite names its side files
// that way: "profile.db" with "-wal" gives "profile.db-wal".
fs::path withSuffix(const fs::path& p, const char* suffix) {
    return fs::path(p.string() + suffix);
}

// A rename survives a power cut only once its directory is synced, so callers run this after
// renaming. It is best effort: a folder that cannot be opened is skipped and the caller is not
// told.
void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// fsync works on the file, not on the descriptor that wrote it, so a fresh read-only descriptor
// also covers what SQLite wrote. It must come before the rename, or a power cut could leave the
// final name on incomplete contents.
bool syncFile(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Local time to the second. Two calls within one second give the same text, which is why moveAside
// adds a counter.
std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames a database and its write-ahead log to "<stem>-<why>-<time>[-n]<ext>"
// (and "...-wal"), so the pair still opens as one database.
bool moveAside(const fs::path& file, const std::string& why, std::vector<fs::path>& moved,
               std::string& error) {
    const fs::path dir = file.parent_path();
    const std::string stem = file.stem().string();
    const std::string ext = file.extension().string();
    const std::string stamp = timestamp();
    fs::path target;
    // Looks for a name that is free for both the database and its log, since rename would silently
    // replace an existing file. A second move of profile.db for the same reason within one second
    // gets "-2" before ".db".
    for (int n = 1;; ++n) {
        std::string name = stem + "-" + why + "-" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ext;
        target = dir / name;
        std::error_code ec;
        if (!fs::exists(target, ec) && !fs::exists(withSuffix(target, "-wal"), ec)) break;
    }
    std::error_code ec;
    if (fs::exists(file, ec)) {
        fs::rename(file, target, ec);
        if (ec) {
            error = "cannot rename " + file.string() + " to " + target.string() + ": " + ec.message();
            return false;
        }
        // Recorded right after the rename, so the caller's list is correct even if moving the log
        // fails afterwards.
        moved.push_back(target);
    }
    // The shared-memory index is rebuilt from the log, and an empty log holds
    // nothing; both may only be what our own check of the file left behind.
    fs::remove(withSuffix(file, "-shm"), ec);
    const fs::path wal = withSuffix(file, "-wal");
    if (fs::exists(wal, ec)) {
        if (fs::file_size(wal, ec) == 0 && !ec) {
            fs::remove(wal, ec);
        } else {
            // SQLite finds a log by the name of its database, and committed changes may exist only
            // in the log. Both must therefore carry the same new stem.
            fs::path to = withSuffix(target, "-wal");
            fs::rename(wal, to, ec);
            if (ec) {
                error = "cannot rename " + wal.string() + ": " + ec.message();
                return false;
            }
            moved.push_back(to);
        }
    }
    syncDirectory(dir);
    return true;
}

// A failed open can leave no handle at all when memory runs out. Otherwise the text belongs to the
// latest failed call on the connection, so it must be read before another call or a close replaces
// it.
std::string errorOf(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// Runs one or more statements and stops at the first that fails. A BEGIN that ran before the
// failure stays open, so a caller that keeps the connection has to roll back itself.
bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc == SQLITE_OK) return true;
    error = msg ? msg : sqlite3_errstr(rc);
    // The message is allocated by SQLite and must go back to its own allocator, after the text has
    // been copied into error.
    sqlite3_free(msg);
    return false;
}

// Returns a connection the caller must close, or null with rc and error set. rc is handed out as
// well as the text because verdictFor decides from the code whether the file is damaged or just
// out of reach.
sqlite3* openDatabase(const fs::path& path, int flags, const ProfileStoreOptions& opts, int& rc,
                      std::string& error) {
    sqlite3* db = nullptr;
    rc = sqlite3_open_v2(path.c_str(), &db, flags, opts.vfs);
    if (rc != SQLITE_OK) {
        error = errorOf(db);
        // A failed open usually still yields a handle, which has to be closed too; closing null
        // does nothing.
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Without extended codes verdictFor could not tell a short read from other I/O errors, as both
    // would arrive as plain SQLITE_IOERR.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, static_cast<int>(opts.busyTimeout.count()));
    return db;
}

// A verdict on a file that claims to be a profile.
enum class Verdict {
    Ok,
    Damaged,     // unreadable, corrupt, truncated or not laid out as a profile: move it aside
    Unavailable, // busy, no permission, disk error: leave it alone and refuse to start
};

// Decides whether a file may be moved aside. Codes that speak about the contents count as damage;
// the default is Unavailable, so an unforeseen code never causes a file to be set aside.
Verdict verdictFor(int rc) {
    // The low byte of an extended code is its primary code. SQLITE_IOERR_SHORT_READ is 522, and
    // 522 & 0xff is 10, which is SQLITE_IOERR.
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_RANGE:
    case SQLITE_MISMATCH:
    case SQLITE_CONSTRAINT:
    case SQLITE_ERROR: // e.g. "no such table" in a file of another layout
        return Verdict::Damaged;
    case SQLITE_IOERR:
        // A short read means the file ends too early, which is truncation. Other I/O errors may
        // pass, and the file may be whole.
        return rc == SQLITE_IOERR_SHORT_READ ? Verdict::Damaged : Verdict::Unavailable;
    default:
        return Verdict::Unavailable;
    }
}

// Owns one prepared statement and remembers the result of the last call on it. A failed prepare
// leaves the pointer null, which finalize accepts, so check ok() before stepping.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr); }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    int rc() const { return rc_; }
    // Overwrites the prepare result, so after a step that returned a row ok() is false; it is
    // meant to be asked before the first step.
    int step() { return rc_ = sqlite3_step(st_); }
    sqlite3_stmt* get() const { return st_; }

  private:
    sqlite3_stmt* st_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Reads a one-value pragma or query as an integer.
bool queryInt(sqlite3* db, const char* sql, sqlite3_int64& out, int& rc) {
    // The statement is finalized on leaving the function, so no open read is left behind to keep
    // the connection from closing.
    Statement st(db, sql);
    if (!st.ok()) {
        rc = st.rc();
        return false;
    }
    rc = st.step();
    // A query without any row also fails here, with rc left at SQLITE_DONE, which verdictFor turns
    // into Unavailable.
    if (rc != SQLITE_ROW) return false;
    out = sqlite3_column_int64(st.get(), 0);
    rc = SQLITE_OK;
    return true;
}

// Checks that the open database is an intact profile and reads every entry.
Verdict checkAndLoad(sqlite3* db, std::map<std::string, Preferences::Entry, std::less<>>& out,
                     std::string& reason) {
    // Entries are added as they are read, so on a verdict other than Ok the map may be partly
    // filled; openAndCheck clears it then.
    out.clear();
    // Takes the message while the failed statement is still alive, and lets the result code choose
    // between Damaged and Unavailable.
    auto sqliteFailure = [&](int rc) {
        reason = errorOf(db);
        return verdictFor(rc);
    };
    {
        // Runs first because the later queries rely on sound pages. A healthy file gives the
        // single row "ok"; otherwise the first row describes a problem, and that row alone goes
        // into the reason.
        Statement st(db, "PRAGMA integrity_check");
        if (!st.ok()) return sqliteFailure(st.rc());
        int rc = st.step();
        if (rc != SQLITE_ROW) return sqliteFailure(rc);
        const unsigned char* text = sqlite3_column_text(st.get(), 0);
        std::string first = text ? reinterpret_cast<const char*>(text) : "";
        if (first != "ok") {
            reason = "integrity check failed: " + first;
            return Verdict::Damaged;
        }
    }
    sqlite3_int64 appId = 0, version = 0;
    int rc = SQLITE_OK;
    if (!queryInt(db, "PRAGMA application_id", appId, rc)) return sqliteFailure(rc);
    if (appId != kApplicationId) {
        reason = "not a Dustline profile (application id " + std::to_string(appId) + ")";
        return Verdict::Damaged;
    }
    if (!queryInt(db, "PRAGMA user_version", version, rc)) return sqliteFailure(rc);
    if (version != kSchemaVersion) {
        reason = "unknown profile version " + std::to_string(version);
        return Verdict::Damaged;
    }
    {
        // The schema table keeps the text of the CREATE statement, which allows the exact
        // comparison below. Even a change of spacing in kCreateEntries would make existing
        // profiles fail it.
        Statement st(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'entries'");
        if (!st.ok()) return sqliteFailure(st.rc());
        int r = st.step();
        // No row means the query worked and the table is absent, which is damage. Other results
        // are errors and go through verdictFor.
        if (r == SQLITE_DONE) {
            reason = "the entries table is missing";
            return Verdict::Damaged;
        }
        if (r != SQLITE_ROW) return sqliteFailure(r);
        const unsigned char* text = sqlite3_column_text(st.get(), 0);
        if (!text || std::strcmp(reinterpret_cast<const char*>(text), kCreateEntries) != 0) {
            reason = "the entries table has an unexpected layout";
            return Verdict::Damaged;
        }
    }
    Statement st(db, "SELECT key, kind, value FROM entries");
    if (!st.ok()) return sqliteFailure(st.rc());
    for (;;) {
        int r = st.step();
        if (r == SQLITE_DONE) break;
        if (r != SQLITE_ROW) return sqliteFailure(r);
        sqlite3_stmt* s = st.get();
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
            reason = "an entry has a key that is not text";
            return Verdict::Damaged;
        }
        Preferences::Entry e;
        // The text is fetched before its byte count because fetching may convert the value. Taking
        // the count rather than stopping at a zero byte keeps keys with embedded zeros whole.
        e.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                     static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        // A kind that is not stored as an integer becomes -1, which matches none of the branches
        // below, so the entry is rejected.
        const int kind = sqlite3_column_type(s, 1) == SQLITE_INTEGER ? sqlite3_column_int(s, 1) : -1;
        const int valueType = sqlite3_column_type(s, 2);
        bool valid = false;
        if (kind == kStoredInt && valueType == SQLITE_INTEGER) {
            // SQLite integers have 64 bits. A stored 2147483648 is one above INT_MAX, so it is
            // refused as damage; the narrowed value below is then never used.
            sqlite3_int64 v = sqlite3_column_int64(s, 2);
            valid = v >= INT_MIN && v <= INT_MAX;
            e.kind = Preferences::Kind::Int;
            e.i = static_cast<int>(v);
        } else if (kind == kStoredFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_NULL)) {
            // The value column has no declared type, so SQLite does not convert what is bound to
            // it: 1.0 stays a float and is not taken for an int here.
            valid = true;
            e.kind = Preferences::Kind::Float;
            // SQLite keeps no NaN; it is stored as NULL.
            e.f = valueType == SQLITE_NULL ? std::nanf("") : static_cast<float>(sqlite3_column_double(s, 2));
        } else if (kind == kStoredString && valueType == SQLITE_TEXT) {
            valid = true;
            e.kind = Preferences::Kind::String;
            e.s.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                       static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
        }
        if (!valid) {
            reason = "entry \"" + e.key + "\" holds a value of the wrong kind";
            return Verdict::Damaged;
        }
        // The key is copied first because the entry, which also holds it, is moved in the same
        // call.
        std::string key = e.key;
        out.emplace(std::move(key), std::move(e));
    }
    return Verdict::Ok;
}

// Opens an existing file and checks it. On anything but Ok the connection is
// closed without a checkpoint, so the file is moved aside exactly as found.
sqlite3* openAndCheck(const fs::path& path, int flags, const ProfileStoreOptions& opts,
                      std::map<std::string, Preferences::Entry, std::less<>>& out, Verdict& verdict,
                      std::string& reason) {
    int rc = SQLITE_OK;
    // Three outcomes: an open connection with Ok, or null with Damaged or Unavailable. Callers can
    // test the pointer alone and need the verdict only to choose what to do about a failure.
    sqlite3* db = openDatabase(path, flags, opts, rc, reason);
    if (!db) {
        verdict = verdictFor(rc);
        return nullptr;
    }
    verdict = checkAndLoad(db, out, reason);
    if (verdict != Verdict::Ok) {
        // Closing the last connection normally folds the write-ahead log into the database and
        // deletes it. That would alter a damaged file before it is set aside.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db);
        // Drops entries read before the fault was found, so a caller never goes on with half a
        // profile.
        out.clear();
        return nullptr;
    }
    return db;
}

// Leftovers of an interrupted copy; the file they were copied from is intact.
void removeCopyLeftovers(const fs::path& target) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        fs::remove(withSuffix(withSuffix(target, ".tmp"), suffix), ec);
}

// Copies a whole database with the backup API into a temporary file, then
// renames it over `target`, so an interrupted copy never replaces a good file.
bool copyDatabase(sqlite3* source, const fs::path& target, const ProfileStoreOptions& opts,
                  std::string& error) {
    // The temporary file lies in the target's own folder, because rename replaces a file in one
    // step only within one file system.
    const fs::path tmp = withSuffix(target, ".tmp");
    std::error_code ec;
    // An old temporary database or journal would otherwise be opened as part of the new copy.
    removeCopyLeftovers(target);

    int rc = SQLITE_OK;
    sqlite3* dest = openDatabase(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, opts, rc, error);
    if (!dest) return false;
    // The copy is synced once, whole, before it is renamed into place: until
    // then nothing trusts it, so its own commits need not wait for the disk.
    bool ok = exec(dest, "PRAGMA synchronous = OFF", error);
    if (!ok) {
        sqlite3_close(dest);
        fs::remove(tmp, ec);
        return false;
    }
    ok = false;
    if (sqlite3_backup* b = sqlite3_backup_init(dest, "main", source, "main")) {
        // A page count of -1 copies everything in one step, so SQLITE_DONE is the only success; a
        // busy or locked source makes the copy fail instead of being retried here.
        rc = sqlite3_backup_step(b, -1);
        // Finishing releases the backup's hold on both connections and must come before dest is
        // used or closed.
        sqlite3_backup_finish(b);
        ok = rc == SQLITE_DONE;
        if (!ok) error = sqlite3_errstr(rc);
    } else {
        error = errorOf(dest);
    }
    // The copied header says WAL; a plain rollback journal keeps the copy a
    // single self-contained file.
    if (ok) ok = exec(dest, "PRAGMA journal_mode = DELETE", error);
    // The close has to succeed before the sync, since the file is complete only when SQLite has
    // let go of it. An error found earlier is kept over one from the close.
    if (sqlite3_close(dest) != SQLITE_OK && ok) {
        error = errorOf(dest);
        ok = false;
    }
    if (ok && !syncFile(tmp)) {
        error = "cannot sync " + tmp.string();
        ok = false;
    }
    if (ok) {
        // Until this rename the old target is untouched; afterwards the name refers to the
        // complete, synced copy.
        fs::rename(tmp, target, ec);
        if (ec) {
            error = "cannot rename " + tmp.string() + ": " + ec.message();
            ok = false;
        }
    }
    if (!ok) fs::remove(tmp, ec);
    syncDirectory(target.parent_path());
    return ok;
}

// Floats are compared by their bits, since NaN is not equal to itself and a profile holding one
// would never match its backup. Comparing the fields of other kinds too works because unused ones
// stay at their defaults.
bool sameEntry(const Preferences::Entry& a, const Preferences::Entry& b) {
    return a.key == b.key && a.kind == b.kind && a.i == b.i && std::memcmp(&a.f, &b.f, sizeof a.f) == 0 && a.s == b.s;
}

// True when the backup opens as an intact profile with exactly `entries`.
bool backupHolds(const fs::path& bak, const ProfileStoreOptions& opts,
                 const std::map<std::string, Preferences::Entry, std::less<>>& entries) {
    std::error_code ec;
    if (!fs::exists(bak, ec)) return false;
    std::map<std::string, Preferences::Entry, std::less<>> held;
    Verdict verdict = Verdict::Ok;
    std::string why;
    // Read-only, as this is just a question about the backup. A damaged or unavailable backup
    // simply counts as not holding the entries, and the caller then writes a new one.
    sqlite3* db = openAndCheck(bak, SQLITE_OPEN_READONLY, opts, held, verdict, why);
    if (!db) return false;
    sqlite3_close(db);
    // Both maps are sorted by key, so walking them side by side is enough. The size test comes
    // first because the three-iterator std::equal would run past the end of a shorter second map.
    return held.size() == entries.size() &&
           std::equal(held.begin(), held.end(), entries.begin(),
                      [](const auto& x, const auto& y) { return x.first == y.first && sameEntry(x.second, y.second); });
}

// Builds the empty profile beside its final name and renames it into place,
// so a game killed while creating it never leaves a half-made file that the
// next start would have to treat as damage.
sqlite3* createProfile(const fs::path& path, const ProfileStoreOptions& opts, std::string& error) {
    // Returns an open connection to an empty profile, or null with error set. The caller must have
    // moved any existing file aside, as the rename would replace it.
    const fs::path tmp = withSuffix(path, ".tmp");
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        fs::remove(withSuffix(tmp, suffix), ec);

    int rc = SQLITE_OK;
    sqlite3* db = openDatabase(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, opts, rc, error);
    if (!db) return nullptr;
    // The application id, version and table are committed together; checkAndLoad requires all
    // three, so they must match what it compares against.
    const std::string init = "BEGIN; PRAGMA application_id = " + std::to_string(kApplicationId) +
                             "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; " +
                             kCreateEntries + "; COMMIT;";
    bool ok = exec(db, init.c_str(), error);
    if (sqlite3_close(db) != SQLITE_OK && ok) {
        error = "cannot close " + tmp.string();
        ok = false;
    }
    if (ok && !syncFile(tmp)) {
        error = "cannot sync " + tmp.string();
        ok = false;
    }
    if (ok) {
        fs::rename(tmp, path, ec);
        if (ec) {
            error = "cannot rename " + tmp.string() + ": " + ec.message();
            ok = false;
        }
    }
    if (!ok) {
        fs::remove(tmp, ec);
        return nullptr;
    }
    syncDirectory(path.parent_path());
    // Reopened under the final name, because the first connection belonged to the temporary one.
    // Without the create flag a file that has vanished is an error rather than a new blank
    // database.
    return openDatabase(path, SQLITE_OPEN_READWRITE, opts, rc, error);
}

// Returns a descriptor that holds the lock for as long as it stays open, or -1. busy tells a lock
// held elsewhere from a real failure, for which error is filled instead.
int acquireLock(const fs::path& path, std::chrono::milliseconds wait, bool& busy, std::string& error) {
    busy = false;
    // The lock file may remain after exit: what counts is the lock, which the kernel drops when
    // the descriptor closes, even after a crash. O_CLOEXEC keeps programs started by the game from
    // inheriting it.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        // A signal interrupted the call, which says nothing about the lock, so it is tried again
        // at once.
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            error = std::strerror(errno);
            ::close(fd);
            return -1;
        }
        // Tested after an attempt, so a wait of zero still tries once. With a wait of 50 ms the
        // tries fall at roughly 0, 20, 40 and 60 ms, and the last one gives up.
        if (std::chrono::steady_clock::now() >= deadline) {
            busy = true;
            ::close(fd);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Unlike ==, this treats a NaN as equal to the same NaN, and 0.0 as different from -0.0.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

fs::path SqlitePreferences::databasePath(const fs::path& dir) {
    return dir / "profile.db";
}
fs::path SqlitePreferences::backupPath(const fs::path& dir) {
    return dir / "profile-backup.db";
}
fs::path SqlitePreferences::lockPath(const fs::path& dir) {
    return dir / "profile.lock";
}

// Takes over lockFd, which the destructor closes. No database is open yet; open() supplies it
// through attach.
SqlitePreferences::SqlitePreferences(fs::path dir, int lockFd, const ProfileStoreOptions& options)
    : dir_(std::move(dir)), lockFd_(lockFd), options_(options) {}

std::optional<std::vector<Preferences::Entry>> SqlitePreferences::readEntries(const fs::path& dir,
                                                                              std::string& error) {
    // Reads the entries without taking the lock, restoring a backup or moving anything, so it can
    // serve a caller that only wants to look at the profile.
    const fs::path path = databasePath(dir);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = "there is no profile folder " + dir.string();
        return std::nullopt;
    }
    if (!fs::is_regular_file(path, ec)) {
        error = "there is no profile in " + dir.string();
        return std::nullopt;
    }
    std::map<std::string, Entry, std::less<>> found;
    Verdict verdict = Verdict::Ok;
    std::string reason;
    // A profile closed cleanly has no write-ahead log: it is then opened as
    // immutable, so SQLite leaves no -wal or -shm file of its own beside it.
    // With a log (a game running, or one that stopped hard) the log is read too.
    int flags = SQLITE_OPEN_READONLY;
    fs::path target = path;
    if (!fs::exists(withSuffix(path, "-wal"), ec)) {
        std::string uri = "file:";
        static const char* hex = "0123456789ABCDEF";
        // The path goes into a URI, where '?' would begin the parameters and '%' an escape, so
        // bytes outside the plain set are escaped. A space, 0x20, gives "%20": the high four bits
        // pick '2' and the low four pick '0'. The unsigned type keeps isalnum and the shifts right
        // for bytes above 127.
        for (unsigned char c : path.string()) {
            if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
                uri += char(c);
            } else {
                uri += '%';
                uri += hex[c >> 4];
                uri += hex[c & 15];
            }
        }
        // SQLite reads the "file:" form as a URI only when the flag below is set; otherwise it
        // would look for a file of that literal name.
        target = uri + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    sqlite3* db = openAndCheck(target, flags, ProfileStoreOptions{}, found, verdict, reason);
    if (!db) {
        if (verdict == Verdict::Damaged)
            error = "the profile " + path.string() + " is damaged (" + reason +
                    "); it is left as it is, and the game sets it aside when it next starts";
        else
            error = "the profile " + path.string() + " cannot be read" + (reason.empty() ? "" : ": " + reason);
        return std::nullopt;
    }
    sqlite3_close_v2(db);
    std::vector<Entry> out;
    out.reserve(found.size());
    // The local map is thrown away afterwards, so its entries can be moved out. They come out in
    // key order.
    for (auto& [k, e] : found) out.push_back(std::move(e));
    return out;
}

SqlitePreferences::OpenResult SqlitePreferences::open(const fs::path& dir) {
    return open(dir, ProfileStoreOptions{});
}

SqlitePreferences::OpenResult SqlitePreferences::open(const fs::path& dir,
                                                      const ProfileStoreOptions& options) {
    OpenResult result;
    // Resetting the store runs its destructor, which closes the database and gives up the lock, so
    // a failed open leaves the folder free for another try.
    auto fail = [&](ProfileOpenError::Code code, std::string message) {
        result.store.reset();
        result.error = ProfileOpenError{code, std::move(message)};
        return std::move(result);
    };

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        return fail(ProfileOpenError::Code::Unusable,
                    "cannot create the profile folder " + dir.string() + ": " + ec.message());

    bool busy = false;
    std::string error;
    // Taken before any look at the database, since the steps below may rename or replace files
    // that another running game has open.
    int fd = acquireLock(lockPath(dir), options.lockWait, busy, error);
    if (fd < 0) {
        if (busy)
            return fail(ProfileOpenError::Code::Locked,
                        "the profile in " + dir.string() +
                            " is in use by another running Dustline; close it and try again");
        return fail(ProfileOpenError::Code::Unusable,
                    "cannot lock the profile in " + dir.string() + ": " + error);
    }
    // From here the store owns the lock and releases it on every way out.
    result.store.reset(new SqlitePreferences(dir, fd, options));
    SqlitePreferences& self = *result.store;
    ProfileRecovery& rec = self.recovery_;
    const fs::path db = databasePath(dir);
    const fs::path bak = backupPath(dir);
    const int rw = SQLITE_OPEN_READWRITE;

    sqlite3* conn = nullptr;
    bool restore = false;
    if (fs::exists(db, ec)) {
        Verdict verdict = Verdict::Ok;
        // Entries load straight into the store, so a profile that passes needs no second read. A
        // failed check leaves the map empty.
        conn = openAndCheck(db, rw, options, self.entries_, verdict, error);
        if (verdict == Verdict::Unavailable)
            return fail(ProfileOpenError::Code::Unusable,
                        "cannot open the profile " + db.string() + ": " + error);
        if (verdict == Verdict::Damaged) {
            rec.reason = error;
            std::string moveError;
            // The damaged file must be out of the way before a restore, because the copy is
            // renamed onto this very name. If it cannot be moved, opening stops rather than
            // overwrite it.
            if (!moveAside(db, "damaged", rec.movedAside, moveError))
                return fail(ProfileOpenError::Code::Unusable,
                            "the profile " + db.string() + " is damaged (" + error + ") and " + moveError);
            report("the profile " + db.string() + " is damaged (" + error + "); kept it as " +
                   rec.movedAside.front().string());
            restore = true;
        }
    } else if (fs::exists(withSuffix(db, "-wal"), ec) || fs::exists(withSuffix(db, "-shm"), ec)) {
        // A log left under the old name would be paired with whatever database is created there
        // next, so it is moved away before the restore.
        rec.reason = "the profile file is missing beside its journal";
        std::string moveError;
        if (!moveAside(db, "orphan", rec.movedAside, moveError))
            return fail(ProfileOpenError::Code::Unusable, moveError);
        report("the profile " + db.string() + " is missing; kept its journal as " +
               rec.movedAside.front().string());
        restore = true;
    } else if (fs::exists(bak, ec)) {
        // A backup without a profile shows that one existed here, so it is restored. With neither
        // file nor journal this is a first start, which creates an empty profile without any
        // recovery report.
        rec.reason = "the profile file is missing";
        report("the profile " + db.string() + " is missing");
        restore = true;
    }

    if (restore) {
        if (fs::exists(bak, ec)) {
            // The backup's entries are read only to judge it. The store's own map is filled later
            // from the restored file, so what is in memory comes from what is on disk.
            std::map<std::string, Entry, std::less<>> scratch;
            Verdict verdict = Verdict::Ok;
            std::string why;
            sqlite3* source = openAndCheck(bak, rw, options, scratch, verdict, why);
            if (verdict == Verdict::Unavailable)
                return fail(ProfileOpenError::Code::Unusable,
                            "cannot open the profile backup " + bak.string() + ": " + why);
            // With Unavailable ruled out above, a null source can only mean that the backup is
            // damaged.
            if (source) {
                std::string copyError;
                bool copied = copyDatabase(source, db, options, copyError);
                sqlite3_close_v2(source);
                // Starting empty now would overwrite the good backup at the next refresh.
                if (!copied)
                    return fail(ProfileOpenError::Code::Unusable,
                                "cannot restore the profile backup " + bak.string() + ": " + copyError);
                rec.restoredBackup = true;
                report("restored the profile from its last good backup " + bak.string());
            } else {
                std::string moveError;
                // Moved rather than left, because the fresh profile's backup will be renamed onto
                // the same name and would replace it.
                if (!moveAside(bak, "damaged", rec.movedAside, moveError))
                    return fail(ProfileOpenError::Code::Unusable, moveError);
                report("the profile backup is damaged too (" + why + "); kept it as " +
                       rec.movedAside.back().string() + " and started a fresh profile");
            }
        } else {
            report("there is no profile backup; started a fresh profile");
        }
    }

    // Reached with a file only after a restore. The copy is checked like any other profile, and a
    // failure now ends the opening instead of starting another round of recovery.
    if (!conn && fs::exists(db, ec)) {
        Verdict verdict = Verdict::Ok;
        conn = openAndCheck(db, rw, options, self.entries_, verdict, error);
        if (!conn)
            return fail(ProfileOpenError::Code::Unusable,
                        "cannot open the profile " + db.string() + ": " + error);
    }
    // Either a first start, or a recovery that found no usable backup.
    if (!conn) {
        conn = createProfile(db, options, error);
        if (!conn)
            return fail(ProfileOpenError::Code::Unusable,
                        "cannot create the profile " + db.string() + ": " + error);
    }
    // attach takes the connection over even when it fails, and closes it then, so conn must not be
    // closed here.
    if (!self.attach(conn, error))
        return fail(ProfileOpenError::Code::Unusable, "cannot use the profile " + db.string() + ": " + error);
    // Found now rather than at the end of a race: a profile that cannot be
    // written would otherwise lose the race's progress without a word. The
    // store stays usable for reading (dumps, a window that says so).
    std::string why;
    if (!self.probeWrite(why)) {
        self.writable_ = false;
        result.error = ProfileOpenError{ProfileOpenError::Code::Unwritable,
                                        "the profile " + db.string() + " cannot be written (" + why +
                                            "); progress would not be saved"};
        // The one case in which a store and an error are returned together; the other errors leave
        // the store empty. The backup is left alone too.
        return result;
    }
    // A backup that already holds every entry as opened needs no new copy:
    // most starts follow a clean exit, and the copy costs several disk syncs.
    if (backupHolds(bak, options, self.entries_))
        removeCopyLeftovers(bak);
    else
        self.refreshBackup();
    return result;
}

bool SqlitePreferences::attach(sqlite3* db, std::string& error) {
    // Owns the connection from here on. The five statements are prepared once and reused by flush
    // until detach finalizes them.
    db_ = db;
    // synchronous=FULL in WAL mode syncs the log at every commit: a flush that
    // returned is on disk. NORMAL would only sync at checkpoints.
    if (!exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA cell_size_check = ON;",
              error)) {
        detach();
        return false;
    }
    struct {
        sqlite3_stmt** slot;
        const char* sql;
    } statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_, "INSERT OR REPLACE INTO entries (key, kind, value) VALUES (?1, ?2, ?3)"},
        {&erase_, "DELETE FROM entries WHERE key = ?1"},
    };
    for (auto& s : statements) {
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr) != SQLITE_OK) {
            error = errorOf(db_);
            detach();
            return false;
        }
    }
    return true;
}

void SqlitePreferences::detach() {
    // Statements go first, since sqlite3_close refuses to close a connection that still has any.
    // Finalizing null does nothing, so this also cleans up after an attach that stopped halfway
    // and may be called twice.
    for (sqlite3_stmt** st : {&begin_, &commit_, &rollback_, &upsert_, &erase_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (db_) {
        // A clean close of the last connection folds the write-ahead log into the database and
        // removes it, which is the state readEntries can open as immutable.
        if (sqlite3_close(db_) != SQLITE_OK) log().error("closing the profile failed: {}", errorOf(db_));
        db_ = nullptr;
    }
}

bool SqlitePreferences::probeWrite(std::string& error) {
    // SQLite may open a file read-only although writing was asked for, and still report success,
    // so the connection itself is asked.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        error = "the file or its folder is read-only";
        return false;
    }
    // Rewriting the version commits one page and syncs it, as a flush does.
    const std::string probe = "BEGIN IMMEDIATE; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
    if (exec(db_, probe.c_str(), error)) return true;
    // If BEGIN worked and a later statement failed, the transaction is still open and would make
    // the next BEGIN fail. The rollback's own error is dropped so that the first cause is
    // reported.
    if (!sqlite3_get_autocommit(db_)) {
        std::string ignored;
        exec(db_, "ROLLBACK", ignored);
    }
    return false;
}

bool SqlitePreferences::refreshBackup() {
    if (!db_) return false;
    std::string error;
    // Copies what the database connection holds, so changes still waiting in dirty_ are not part
    // of the backup until they have been flushed. A failure leaves the previous backup in place.
    if (!copyDatabase(db_, backupPath(dir_), options_, error)) {
        log().warn("could not refresh the profile backup {}: {}", backupPath(dir_).string(), error);
        return false;
    }
    return true;
}

SqlitePreferences::~SqlitePreferences() {
    // A last chance to save. The database is closed next and the lock released last, so another
    // game cannot get in while this one is still writing.
    if (!dirty_.empty() && !flush())
        log().error("{} profile entries were not saved at shutdown", dirty_.size());
    detach();
    if (lockFd_ >= 0) ::close(lockFd_);
}

// A key stored under another kind counts as absent. After setString("a", "x"), getInt("a") gives 0
// although hasKey("a") is true.
const Preferences::Entry* SqlitePreferences::find(const std::string& key, Kind kind) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.kind != kind) return nullptr;
    return &it->second;
}

// Finds or adds the entry, gives it the new kind and resets its value fields, so changing a string
// into an int leaves no old text behind. The caller fills in the one field that belongs to the
// kind. The key is marked dirty here, so call this only for a real change.
Preferences::Entry* SqlitePreferences::slotForWrite(const std::string& key, Kind kind) {
    auto [it, inserted] = entries_.try_emplace(key);
    Entry& e = it->second;
    if (inserted) e.key = key;
    e.kind = kind;
    e.i = 0;
    e.f = 0.0f;
    e.s.clear();
    if (!dirty_.contains(key)) dirty_.insert(key);
    return &e;
}

int SqlitePreferences::getInt(const std::string& key) const {
    const Entry* e = find(key, Kind::Int);
    return e ? e->i : 0;
}

float SqlitePreferences::getFloat(const std::string& key) const {
    const Entry* e = find(key, Kind::Float);
    return e ? e->f : 0.0f;
}

std::string SqlitePreferences::getString(const std::string& key) const {
    const Entry* e = find(key, Kind::String);
    return e ? e->s : std::string();
}

// Rewriting an unchanged value leaves nothing to flush: seeding passes rewrite
// the same flags every time a screen opens.
void SqlitePreferences::setInt(const std::string& key, int value) {
    if (const Entry* e = find(key, Kind::Int); e && e->i == value) return;
    slotForWrite(key, Kind::Int)->i = value;
}

void SqlitePreferences::setFloat(const std::string& key, float value) {
    // Compared by bits, so setting a NaN again is no change, while going from 0.0 to -0.0 is one.
    if (const Entry* e = find(key, Kind::Float); e && sameBits(e->f, value)) return;
    slotForWrite(key, Kind::Float)->f = value;
}

void SqlitePreferences::setString(const std::string& key, const std::string& value) {
    if (const Entry* e = find(key, Kind::String); e && e->s == value) return;
    slotForWrite(key, Kind::String)->s = value;
}

bool SqlitePreferences::hasKey(const std::string& key) const {
    return entries_.find(key) != entries_.end();
}

void SqlitePreferences::deleteKey(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    entries_.erase(it);
    // The key stays in dirty_ although its entry is gone; flush reads that combination as an order
    // to delete the row. For a key that was never saved the DELETE matches nothing and does no
    // harm.
    if (!dirty_.contains(key)) dirty_.insert(key);
}

// Writes the pending changes in one transaction, so the file gets all of them or none. On failure
// the keys stay dirty and the next flush tries again with the values held by then.
bool SqlitePreferences::flush() {
    if (dirty_.empty()) return true;
    if (!db_) {
        log().error("profile flush failed: the profile is not open; {} entries stay pending", dirty_.size());
        ++flushFailures_;
        saveProblem_ = "the profile is not open";
        return false;
    }
    std::string error;
    // Runs a statement once. The message is taken before the reset, and the reset follows on
    // failure as well, since a statement must be reset before it can be bound or run again.
    auto step = [&](sqlite3_stmt* st) {
        int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) error = errorOf(db_);
        sqlite3_reset(st);
        return rc == SQLITE_DONE;
    };
    auto fail = [&](const char* stage) {
        // Some errors make SQLite roll back by itself. Autocommit is off only while a transaction
        // is still open, and only then is there something to roll back.
        if (!sqlite3_get_autocommit(db_)) {
            sqlite3_step(rollback_);
            sqlite3_reset(rollback_);
        }
        log().error("profile flush failed at {}: {}; {} entries stay pending and are tried again at the next flush",
                    stage, error, dirty_.size());
        ++flushFailures_;
        saveProblem_ = error;
        return false;
    };

    // BEGIN IMMEDIATE asks for the write lock at once, so a busy database shows up here and not
    // after part of the keys have been written.
    if (!step(begin_)) return fail("begin");
    for (const std::string& key : dirty_) {
        // dirty_ holds only names; the map decides what happens to each. A key present there is
        // written with its current value, so several changes since the last flush cost one row,
        // and a key missing there is deleted.
        auto it = entries_.find(key);
        sqlite3_stmt* st = upsert_;
        if (it == entries_.end()) {
            st = erase_;
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        } else {
            const Entry& e = it->second;
            // SQLITE_STATIC makes SQLite use the string without a copy. That holds because the key
            // and the entry stay unchanged until the step below has run.
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(st, 2, storedKind(e.kind));
            switch (e.kind) {
            case Kind::Int:
                sqlite3_bind_int(st, 3, e.i);
                break;
            case Kind::Float:
                if (std::isnan(e.f))
                    sqlite3_bind_null(st, 3);
                else
                    sqlite3_bind_double(st, 3, e.f);
                break;
            case Kind::String:
                sqlite3_bind_text(st, 3, e.s.data(), static_cast<int>(e.s.size()), SQLITE_STATIC);
                break;
            }
        }
        bool ok = step(st);
        // A reset keeps the bindings, so they are cleared here, leaving the statement without
        // pointers to strings that may change or go away later.
        sqlite3_clear_bindings(st);
        if (!ok) return fail("write");
    }
    if (!step(commit_)) return fail("commit");
    // Only after the commit has succeeded; cleared any earlier, a failed commit would lose track
    // of what is unsaved.
    dirty_.clear();
    if (!saveProblem_.empty()) log().warn("profile saved again after {} failed flush(es)", flushFailures_);
    saveProblem_.clear();
    return true;
}

// Copies from memory in key order, including changes not yet flushed. Later writes do not affect
// the returned list.
std::vector<Preferences::Entry> SqlitePreferences::entries() const {
    std::vector<Entry> out;
    out.reserve(entries_.size());
    for (const auto& [key, e] : entries_)
        out.push_back(e);
    return out;
}

// Tells a missing key from one of another kind, which the getters cannot, as they give a zero or
// empty value for both.
std::optional<Preferences::Kind> SqlitePreferences::kindOf(const std::string& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second.kind;
}

// Returns the files that were kept, or nothing when the old profile could not be moved. The folder
// lock is held throughout, so no other game can open the folder between the move and the new file.
std::optional<std::vector<fs::path>> SqlitePreferences::resetAside() {
    // Whatever the player did last belongs in the file that is kept.
    if (!flush()) log().warn("resetting the profile with {} unsaved entries", dirty_.size());
    // The connection must be closed before the rename, or it would go on writing to the file under
    // its new name.
    detach();
    const fs::path db = databasePath(dir_);
    const fs::path bak = backupPath(dir_);
    std::vector<fs::path> moved;
    std::string error;
    if (!moveAside(db, "reset", moved, error)) {
        report("cannot reset the profile: " + error);
        Verdict verdict = Verdict::Ok;
        // The reset is given up, so the store tries to go back to the old profile. attach is
        // needed again because detach finalized the statements along with the connection.
        sqlite3* conn =
            openAndCheck(db, SQLITE_OPEN_READWRITE, options_, entries_, verdict, error);
        if (!conn || !attach(conn, error)) report("cannot reopen the profile " + db.string() + ": " + error);
        return std::nullopt;
    }
    // The backup goes too, or the next start would bring the old profile back.
    std::error_code ec;
    if (fs::exists(bak, ec) && !moveAside(bak, "reset", moved, error))
        log().warn("could not move the profile backup aside: {}", error);
    // Done only once the old file is safely moved; the new database is empty, and the map has to
    // match it.
    entries_.clear();
    dirty_.clear();
    sqlite3* conn = createProfile(db, options_, error);
    if (!conn || !attach(conn, error)) {
        report("cannot create a fresh profile " + db.string() + ": " + error);
        // The old files were moved, so their list is still returned. Without a connection the
        // store works from memory alone, and a flush with pending entries reports failure.
        return moved;
    }
    // Gives the fresh profile a backup of its own at once, so a later recovery finds the state
    // after the reset.
    refreshBackup();
    return moved;
}

} // namespace dl
