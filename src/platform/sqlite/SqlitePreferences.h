#pragma once
#include "engine/core/Preferences.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dl {

// Why the profile could not be opened. The message is written for the player
// and can be printed as it is.
struct ProfileOpenError {
    enum class Code {
        Locked,   // another running game holds the profile
        Unusable, // the folder or the database cannot be used at all
        // It opened and reads, but a write failed: the store comes with the
        // error, for reading only; every flush will fail.
        Unwritable,
    };
    Code code = Code::Unusable;
    std::string message;
};

struct ProfileStoreOptions {
    // How long a second instance waits for the first one to let go.
    std::chrono::milliseconds lockWait{2000};
    // How long a flush waits for an outside reader (the sqlite3 shell, say).
    std::chrono::milliseconds busyTimeout{2000};
    // The SQLite VFS to open the files through; null for the default. Tests
    // use one that fails or loses writes.
    const char* vfs = nullptr;
};

// What opening the profile had to repair, for the log and for tests.
struct ProfileRecovery {
    std::vector<std::filesystem::path> movedAside;
    bool restoredBackup = false;
    std::string reason; // empty when the profile opened as it was
};

// The player profile on disk: one SQLite row per entry, kept with its kind.
// Reads and writes hit an in-memory copy; flush() commits every entry changed
// since the last flush in one transaction. The database runs in WAL mode with
// synchronous=FULL, so a flush that returned true survives a crash or power cut.
//
// Files in the profile folder:
//   profile.db (+ -wal, -shm)   the profile
//   profile-backup.db           copy of the last profile that opened cleanly
//   profile.lock                held (flock) while a game has the profile open
//   profile-<why>-<time>.db     profiles moved aside, never deleted
class SqlitePreferences final : public Preferences {
  public:
    struct OpenResult {
        std::unique_ptr<SqlitePreferences> store;
        std::optional<ProfileOpenError> error;
        // False also for a store that opened unwritable: callers that can
        // live with reading only look at `store` and `error` themselves.
        explicit operator bool() const { return store != nullptr && !error; }
    };

    static OpenResult open(const std::filesystem::path& dir);
    static OpenResult open(const std::filesystem::path& dir, const ProfileStoreOptions& options);

    // The entries of the profile in `dir`, sorted by key, read without
    // writing, locking, repairing or creating anything. Nothing, with a line
    // in `error`, when there is no profile or it cannot be read.
    static std::optional<std::vector<Entry>> readEntries(const std::filesystem::path& dir, std::string& error);

    static std::filesystem::path databasePath(const std::filesystem::path& dir);
    static std::filesystem::path backupPath(const std::filesystem::path& dir);
    static std::filesystem::path lockPath(const std::filesystem::path& dir);

    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;
    // Flushes what is still pending, so settings changed just before quitting are kept.
    ~SqlitePreferences() override;

    int getInt(const std::string& key) const override;
    float getFloat(const std::string& key) const override;
    std::string getString(const std::string& key) const override;
    void setInt(const std::string& key, int value) override;
    void setFloat(const std::string& key, float value) override;
    void setString(const std::string& key, const std::string& value) override;
    bool hasKey(const std::string& key) const override;
    void deleteKey(const std::string& key) override;
    bool flush() override;
    std::vector<Entry> entries() const override;
    std::optional<Kind> kindOf(const std::string& key) const override;

    const std::filesystem::path& directory() const { return dir_; }
    const ProfileRecovery& recovery() const { return recovery_; }
    std::size_t pendingCount() const { return dirty_.size(); }
    bool writable() const { return writable_; }
    const std::string& saveProblem() const override { return saveProblem_; }
    int flushFailures() const override { return flushFailures_; }

    // Moves the profile and its backup aside (pending writes are flushed into
    // the old file first) and carries on with an empty profile. Returns the
    // files moved aside, or nothing when that failed (logged; the old profile
    // stays in use).
    std::optional<std::vector<std::filesystem::path>> resetAside();

  private:
    SqlitePreferences(std::filesystem::path dir, int lockFd, const ProfileStoreOptions& options);

    bool attach(sqlite3* db, std::string& error);
    void detach();
    bool refreshBackup();
    bool probeWrite(std::string& error);
    const Entry* find(const std::string& key, Kind kind) const;
    Entry* slotForWrite(const std::string& key, Kind kind);

    std::filesystem::path dir_;
    int lockFd_ = -1;
    ProfileStoreOptions options_;
    ProfileRecovery recovery_;
    bool writable_ = true;
    std::string saveProblem_; // why the last flush failed; empty once one succeeds
    int flushFailures_ = 0;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;

    std::map<std::string, Entry, std::less<>> entries_;
    std::set<std::string, std::less<>> dirty_; // written or deleted since the last flush
};

} // namespace dl
