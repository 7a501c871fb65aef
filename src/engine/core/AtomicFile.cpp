/*
 * Writes a file by filling a temporary one beside it and renaming it over the target, and reads
 * files back whole. The writer's order matters: all bytes, fsync, close, rename, then the folder
 * sync, so the target's name never points at half-written content. Both readers go through one
 * template that checks the size before it allocates. Failures come back as false with a message
 * naming the path.
 */
#include "engine/core/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace dl {

namespace {
// errno can still be 0 after a write that returned 0, so EIO stands in and the message never reads
// "Success".
std::string why() {
    return std::strerror(errno ? errno : EIO);
}
} // namespace

bool writeFileAtomically(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size,
                         std::string& error) {
    namespace fs = std::filesystem;
    // Same folder means same filesystem, which rename needs to replace the target in one step.
    fs::path tmp = path;
    tmp += ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + tmp.string() + ": " + why();
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    // write may take fewer bytes than asked. With size 10 and a first result of 6, the next call
    // starts at data + 6 and asks for 4.
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += std::size_t(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    // Built before close, which may change errno.
    if (!ok) error = "cannot write " + tmp.string() + ": " + why();
    // close can report a late write error; an earlier error keeps its own message.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = "cannot write " + tmp.string() + ": " + why();
    }
    std::error_code ec;
    if (ok) {
        fs::rename(tmp, path, ec);
        if (ec) {
            ok = false;
            error = "cannot move " + tmp.string() + " to " + path.string() + ": " + ec.message();
        }
    }
    if (!ok) {
        fs::remove(tmp, ec);
        return false;
    }
    // The rename itself is kept only once the folder is synced.
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // Best effort: the new file is already in place, so a folder that cannot be opened does not
    // turn the result into a failure.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

namespace {
template <class Bytes>
bool readInto(const std::filesystem::path& path, Bytes& out, std::string& error, std::size_t maxBytes) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path.string() + ": " + ec.message();
        return false;
    }
    if (size > maxBytes) {
        error = path.string() + " is too large (" + std::to_string(size) + " bytes)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out.assign(std::size_t(size), 0);
    // A file that shrank since file_size gives a short read, which fails here. An empty file reads
    // zero bytes and succeeds.
    if (!in || !in.read(reinterpret_cast<char*>(out.data()), std::streamsize(size))) {
        error = "cannot read " + path.string();
        return false;
    }
    return true;
}
} // namespace

bool readWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::string& error,
                   std::size_t maxBytes) {
    return readInto(path, out, error, maxBytes);
}

bool readWholeFile(const std::filesystem::path& path, std::string& out, std::string& error, std::size_t maxBytes) {
    return readInto(path, out, error, maxBytes);
}

bool isAtomicTempName(const std::string& fileName) {
    return fileName.find(".tmp-") != std::string::npos;
}

} // namespace dl
