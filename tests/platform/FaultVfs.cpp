/*
 * Wraps SQLite's default VFS so that tests can make writes fail or kill the disk at a chosen
 * operation. Writes, truncations and syncs first pass the owner's step(); writes and truncations
 * then save the bytes they are about to change, and the call goes on to the real VFS. A successful
 * sync drops the saved entries of its file, so pending_ holds what a power cut could still take.
 * powerCut() edits the real files from those entries, so it has to run before reset() clears them.
 */
#include "platform/FaultVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dl::test {

namespace {

struct Vfs {
    sqlite3_vfs base;
    sqlite3_vfs* real;
    FaultVfs* owner;
};

// SQLite allocates this as raw bytes of size szOsFile, so path is constructed in vOpen and
// destroyed in xClose by hand. base must stay first for the cast in self().
struct File {
    sqlite3_file base;
    FaultVfs* owner;
    std::string path;
    sqlite3_file* real; // allocated after this struct
};

File* self(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

std::int64_t fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

int xClose(sqlite3_file* f) {
    int rc = self(f)->real->pMethods ? self(f)->real->pMethods->xClose(self(f)->real) : SQLITE_OK;
    self(f)->path.~basic_string();
    return rc;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    if (self(f)->owner->crashed()) return SQLITE_IOERR_READ;
    return self(f)->real->pMethods->xRead(self(f)->real, buf, n, off);
}
// A refused write returns before it is recorded. Recording has to come before the real write,
// since recordWrite reads the old bytes and size from the file itself.
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    File* me = self(f);
    FaultVfs& o = *me->owner;
    if (o.failWrites) return SQLITE_FULL;
    if (!o.step()) return SQLITE_IOERR_WRITE;
    o.recordWrite(me->path, off, buf, n);
    return me->real->pMethods->xWrite(me->real, buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    File* me = self(f);
    if (me->owner->failWrites) return SQLITE_FULL;
    if (!me->owner->step()) return SQLITE_IOERR_TRUNCATE;
    me->owner->recordTruncate(me->path, size);
    return me->real->pMethods->xTruncate(me->real, size);
}
// A sync cut by the crash or failed by the real VFS leaves its file's changes pending, so a power
// cut can still lose them.
int xSync(sqlite3_file* f, int flags) {
    File* me = self(f);
    if (me->owner->failWrites) return SQLITE_IOERR_FSYNC;
    if (!me->owner->step()) return SQLITE_IOERR_FSYNC;
    int rc = me->real->pMethods->xSync(me->real, flags);
    if (rc == SQLITE_OK) me->owner->synced(me->path);
    return rc;
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return self(f)->real->pMethods->xFileSize(self(f)->real, size); }
int xLock(sqlite3_file* f, int l) {
    if (self(f)->owner->crashed()) return SQLITE_IOERR_LOCK;
    return self(f)->real->pMethods->xLock(self(f)->real, l);
}
int xUnlock(sqlite3_file* f, int l) { return self(f)->real->pMethods->xUnlock(self(f)->real, l); }
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return self(f)->real->pMethods->xCheckReservedLock(self(f)->real, out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return self(f)->real->pMethods->xFileControl(self(f)->real, op, arg);
}
int xSectorSize(sqlite3_file* f) { return self(f)->real->pMethods->xSectorSize(self(f)->real); }
int xDeviceCharacteristics(sqlite3_file* f) {
    // No promise of atomic or safe-append writes: SQLite must sync as on any disk.
    return self(f)->real->pMethods->xDeviceCharacteristics(self(f)->real) &
           ~(SQLITE_IOCAP_ATOMIC | SQLITE_IOCAP_SAFE_APPEND | SQLITE_IOCAP_SEQUENTIAL |
             SQLITE_IOCAP_POWERSAFE_OVERWRITE | SQLITE_IOCAP_BATCH_ATOMIC);
}
int xShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** out) {
    if (self(f)->owner->crashed()) return SQLITE_IOERR_SHMMAP;
    return self(f)->real->pMethods->xShmMap(self(f)->real, pg, sz, extend, out);
}
int xShmLock(sqlite3_file* f, int off, int n, int flags) {
    return self(f)->real->pMethods->xShmLock(self(f)->real, off, n, flags);
}
void xShmBarrier(sqlite3_file* f) { self(f)->real->pMethods->xShmBarrier(self(f)->real); }
int xShmUnmap(sqlite3_file* f, int del) { return self(f)->real->pMethods->xShmUnmap(self(f)->real, del); }
int xFetch(sqlite3_file*, sqlite3_int64, int, void** pp) {
    *pp = nullptr; // no memory-mapped reads: every read goes through xRead
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

const sqlite3_io_methods kMethods = {3,           xClose,        xRead,        xWrite,     xTruncate,
                                     xSync,       xFileSize,     xLock,        xUnlock,    xCheckReservedLock,
                                     xFileControl, xSectorSize,  xDeviceCharacteristics, xShmMap, xShmLock,
                                     xShmBarrier, xShmUnmap,     xFetch,       xUnfetch};

// The real file object lives in the bytes right after File, zeroed so that its pMethods is null
// unless the real open sets it. name may be null, as for SQLite's temporary files. On failure
// pMethods is null and SQLite doesn't call xClose, so path has to be destroyed here.
int vOpen(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    Vfs* vfs = reinterpret_cast<Vfs*>(v);
    File* me = self(f);
    me->owner = vfs->owner;
    new (&me->path) std::string(name ? name : "");
    me->real = reinterpret_cast<sqlite3_file*>(me + 1);
    std::memset(me->real, 0, std::size_t(vfs->real->szOsFile));
    int rc = vfs->real->xOpen(vfs->real, name, me->real, flags, outFlags);
    me->base.pMethods = rc == SQLITE_OK ? &kMethods : nullptr;
    if (rc != SQLITE_OK) me->path.~basic_string();
    return rc;
}
int vDelete(sqlite3_vfs* v, const char* name, int syncDir) {
    Vfs* vfs = reinterpret_cast<Vfs*>(v);
    if (vfs->owner->crashed()) return SQLITE_IOERR_DELETE;
    return vfs->real->xDelete(vfs->real, name, syncDir);
}
int vAccess(sqlite3_vfs* v, const char* name, int flags, int* out) {
    Vfs* vfs = reinterpret_cast<Vfs*>(v);
    return vfs->real->xAccess(vfs->real, name, flags, out);
}
int vFullPathname(sqlite3_vfs* v, const char* name, int n, char* out) {
    Vfs* vfs = reinterpret_cast<Vfs*>(v);
    return vfs->real->xFullPathname(vfs->real, name, n, out);
}
// This and the forwards below pass the real VFS its own pointer instead of v, since it may read
// its own fields through it.
void* vDlOpen(sqlite3_vfs* v, const char* f) { return reinterpret_cast<Vfs*>(v)->real->xDlOpen(reinterpret_cast<Vfs*>(v)->real, f); }
void vDlError(sqlite3_vfs* v, int n, char* m) { reinterpret_cast<Vfs*>(v)->real->xDlError(reinterpret_cast<Vfs*>(v)->real, n, m); }
void (*vDlSym(sqlite3_vfs* v, void* h, const char* s))(void) {
    return reinterpret_cast<Vfs*>(v)->real->xDlSym(reinterpret_cast<Vfs*>(v)->real, h, s);
}
void vDlClose(sqlite3_vfs* v, void* h) { reinterpret_cast<Vfs*>(v)->real->xDlClose(reinterpret_cast<Vfs*>(v)->real, h); }
int vRandomness(sqlite3_vfs* v, int n, char* out) { return reinterpret_cast<Vfs*>(v)->real->xRandomness(reinterpret_cast<Vfs*>(v)->real, n, out); }
int vSleep(sqlite3_vfs* v, int us) { return reinterpret_cast<Vfs*>(v)->real->xSleep(reinterpret_cast<Vfs*>(v)->real, us); }
int vCurrentTime(sqlite3_vfs* v, double* t) { return reinterpret_cast<Vfs*>(v)->real->xCurrentTime(reinterpret_cast<Vfs*>(v)->real, t); }
int vGetLastError(sqlite3_vfs* v, int n, char* m) {
    return reinterpret_cast<Vfs*>(v)->real->xGetLastError(reinterpret_cast<Vfs*>(v)->real, n, m);
}
int vCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* t) {
    return reinterpret_cast<Vfs*>(v)->real->xCurrentTimeInt64(reinterpret_cast<Vfs*>(v)->real, t);
}

// Works on the file directly, past the VFS, so undoing a change is neither counted nor recorded.
// Without O_CREAT a file that is gone stays gone.
void pwriteAll(const std::string& path, std::int64_t off, const char* data, std::size_t n) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    (void)!::pwrite(fd, data, n, off);
    ::close(fd);
}
void truncateTo(const std::string& path, std::int64_t size) { (void)!::truncate(path.c_str(), size); }

} // namespace

FaultVfs::FaultVfs(const char* name, bool makeDefault) : name_(name) {
    auto* v = new Vfs{};
    // Looked up before registering, or with makeDefault the wrapper would find itself.
    v->real = sqlite3_vfs_find(nullptr);
    v->owner = this;
    sqlite3_vfs& b = v->base;
    b.iVersion = 2;
    b.szOsFile = int(sizeof(File)) + v->real->szOsFile;
    b.mxPathname = v->real->mxPathname;
    // SQLite keeps this pointer, so name_ must not change or move while the VFS is registered.
    b.zName = name_.c_str();
    b.xOpen = vOpen;
    b.xDelete = vDelete;
    b.xAccess = vAccess;
    b.xFullPathname = vFullPathname;
    b.xDlOpen = vDlOpen;
    b.xDlError = vDlError;
    b.xDlSym = vDlSym;
    b.xDlClose = vDlClose;
    b.xRandomness = vRandomness;
    b.xSleep = vSleep;
    b.xCurrentTime = vCurrentTime;
    b.xGetLastError = vGetLastError;
    b.xCurrentTimeInt64 = vCurrentTimeInt64;
    sqlite3_vfs_register(&b, makeDefault ? 1 : 0);
    vfs_ = v;
}

FaultVfs::~FaultVfs() {
    auto* v = static_cast<Vfs*>(vfs_);
    sqlite3_vfs_unregister(&v->base);
    delete v;
}

// This also turns the fault settings off, so crashAtOp and the others have to be set after it.
// Changes forgotten here can no longer be undone by powerCut().
void FaultVfs::reset() {
    ops_ = 0;
    walSyncs_ = 0;
    crashed_ = false;
    crashAtOp = -1;
    failWrites = false;
    failAfterWalSyncs = -1;
    pending_.clear();
}

// With crashAtOp 2, operations 0 and 1 succeed and the third call dies while ops_ stays at 2. From
// then on each call fails until reset().
bool FaultVfs::step() {
    if (crashed_) return false;
    if (crashAtOp >= 0 && ops_ >= crashAtOp) {
        crashed_ = true;
        return false;
    }
    ++ops_;
    return true;
}

void FaultVfs::recordWrite(const std::string& path, std::int64_t offset, const void* data, int n) {
    Pending p{path, offset, {}, {}, fileSize(path)};
    p.after.assign(static_cast<const char*>(data), static_cast<const char*>(data) + n);
    // Just the overwritten part has old bytes: 50 bytes written at 80 in a 100-byte file save 20,
    // and a write starting past the end saves none.
    std::int64_t have = std::max<std::int64_t>(0, std::min<std::int64_t>(n, p.sizeBefore - offset));
    p.before.resize(std::size_t(have));
    if (have > 0) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            (void)!::pread(fd, p.before.data(), std::size_t(have), offset);
            ::close(fd);
        }
    }
    pending_.push_back(std::move(p));
}

void FaultVfs::recordTruncate(const std::string& path, std::int64_t size) {
    Pending p{path, size, {}, {}, fileSize(path)};
    std::int64_t cut = std::max<std::int64_t>(0, p.sizeBefore - size);
    p.before.resize(std::size_t(cut));
    if (cut > 0) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            (void)!::pread(fd, p.before.data(), std::size_t(cut), size);
            ::close(fd);
        }
    }
    p.after.clear(); // marks a truncation
    // The new size is kept as a negative offset, shifted by one so that 0 works too: cutting to 40
    // gives -41, cutting to 0 gives -1.
    p.offset = -1 - size;
    pending_.push_back(std::move(p));
}

void FaultVfs::synced(const std::string& path) {
    if (path.size() > 4 && path.compare(path.size() - 4, 4, "-wal") == 0) {
        ++walSyncs_;
        // The sync that reaches the limit still succeeds. With a limit of 1, writes fail from
        // right after the first -wal sync until failWrites is cleared.
        if (failAfterWalSyncs >= 0 && walSyncs_ >= failAfterWalSyncs) failWrites = true;
    }
    std::erase_if(pending_, [&](const Pending& p) { return p.path == path; });
}

void FaultVfs::powerCut(Loss loss) {
    // Keep needs no edits, since xWrite already sent the data to the real files. Otherwise order
    // matters: if a block went from A to B to C, the entries saved A and then B, and undoing the
    // newest first ends at A. Tear then replays the first half of each write, 2048 of 4096 bytes,
    // and leaves truncations undone.
    if (loss != Loss::Keep) {
        // Undo every unsynced change, newest first.
        for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
            if (it->offset < 0) { // a truncation: put the cut tail back
                std::int64_t size = -1 - it->offset;
                if (!it->before.empty()) pwriteAll(it->path, size, it->before.data(), it->before.size());
            } else {
                // A 50-byte write at 80 of a 100-byte file gets its 20 old bytes back, and cutting
                // the file to 100 removes the 30 it added.
                if (!it->before.empty()) pwriteAll(it->path, it->offset, it->before.data(), it->before.size());
                truncateTo(it->path, it->sizeBefore);
            }
        }
        // A torn write: the first half of each write got there, in order.
        if (loss == Loss::Tear)
            for (const Pending& p : pending_)
                if (p.offset >= 0 && p.after.size() > 1) pwriteAll(p.path, p.offset, p.after.data(), p.after.size() / 2);
    }
    pending_.clear();
}

} // namespace dl::test
