#pragma once
// An SQLite VFS for tests that sits over the real one and can
//  - refuse every write, as a full or read-only disk would (failWrites), and
//  - simulate a power cut: after `crashAtOp` writes, truncations and syncs the
//    disk "dies" (every later operation fails), and powerCut() then drops or
//    tears every write no sync made durable, in the real files.
#include <cstdint>
#include <string>
#include <vector>

namespace dl::test {

class FaultVfs {
  public:
    enum class Loss {
        Keep, // the unsynced writes reached the disk after all
        Drop, // none of them did
        Tear, // each kept its first half and lost the rest
    };

    // Registers the VFS under `name` (not as the default unless asked).
    explicit FaultVfs(const char* name, bool makeDefault = false);
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    const char* name() const { return name_.c_str(); }

    bool failWrites = false;
    // Operation index at which the disk dies; -1 never.
    long crashAtOp = -1;
    // Fail writes only after this many syncs of files ending in "-wal"; -1 never.
    long failAfterWalSyncs = -1;

    long ops() const { return ops_; }
    long walSyncs() const { return walSyncs_; }
    bool crashed() const { return crashed_; }
    // Forgets what was recorded; the next operation counts from 0.
    void reset();
    // Rewrites the real files as the power cut left them. Call with every
    // connection closed.
    void powerCut(Loss loss);

    // Used by the VFS callbacks.
    struct Pending {
        std::string path;
        std::int64_t offset;
        std::vector<char> before; // bytes there before (short when the file grew)
        std::vector<char> after;
        std::int64_t sizeBefore;
    };
    bool step(); // counts one operation; false once the disk is dead
    void recordWrite(const std::string& path, std::int64_t offset, const void* data, int n);
    void recordTruncate(const std::string& path, std::int64_t size);
    void synced(const std::string& path);

  private:
    std::string name_;
    void* vfs_;
    long ops_ = 0;
    long walSyncs_ = 0;
    bool crashed_ = false;
    std::vector<Pending> pending_;
};

} // namespace dl::test
