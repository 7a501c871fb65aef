/*
 * Stores payloads as one file per kind and key, each behind a fixed header that lets read decide
 * whether the bytes can be used. write builds header and payload in a temporary file and renames
 * it into place; read checks magic, key, exact length and checksum in that order and reports a
 * mismatch as a miss. The object holds nothing but its directory, so calls share state only
 * through the file system.
 */
#include "engine/core/DiskCache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <thread>

#include <zlib.h>

namespace dl {

namespace {

// Compared on every read; changing it makes existing entries read as absent.
constexpr char kMagic[8] = {'D', 'L', 'C', 'A', 'C', 'H', 'E', '1'};

// magic, key, payload size, payload crc32, padding: 32 bytes.
struct Header {
    char magic[8];
    std::uint64_t key;
    std::uint64_t size;
    std::uint32_t crc;
    std::uint32_t reserved;
};
// The struct goes to disk as raw bytes, so its layout is the file format: 8 + 8 + 8 + 4 + 4.
static_assert(sizeof(Header) == 32);

std::uint32_t checksum(const std::uint8_t* data, std::size_t n) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // crc32 takes a 32-bit length; feed large payloads in pieces.
    while (n > 0) {
        // A payload of 2.5 GiB goes in as pieces of 1, 1 and 0.5 GiB, each result feeding the next
        // call.
        const uInt piece = uInt(std::min<std::size_t>(n, 1u << 30));
        crc = crc32(crc, data, piece);
        data += piece;
        n -= piece;
    }
    return std::uint32_t(crc);
}

// The kind becomes a folder name. Without slashes and dots it cannot name a nested path or a
// parent folder.
bool safeKind(std::string_view kind) {
    if (kind.empty()) return false;
    for (char c : kind)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

} // namespace

DiskCache::DiskCache(std::filesystem::path directory) : dir_(std::move(directory)) {}

std::filesystem::path DiskCache::defaultDirectory() {
    // Unset, empty and relative values all fail this test, so the cache never lands in the working
    // directory.
    auto absolute = [](const char* v) { return v && v[0] == '/'; };
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); absolute(xdg)) return std::filesystem::path(xdg) / "dustline";
    if (const char* home = std::getenv("HOME"); absolute(home))
        return std::filesystem::path(home) / ".cache" / "dustline";
    return {};
}

// Chaining gives the same result as hashing the joined bytes, so "ab" then "c" equals "a" then
// "bc". Callers that need the parts kept apart must hash a separator or a length too.
std::uint64_t DiskCache::hash(std::string_view bytes, std::uint64_t seed) {
    std::uint64_t h = seed;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::filesystem::path DiskCache::pathFor(std::string_view kind, std::uint64_t key) const {
    // Sixteen hex digits and the terminator; key 255 becomes 00000000000000ff.bin.
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
    return dir_ / std::string(kind) / (std::string(name) + ".bin");
}

std::optional<std::vector<std::uint8_t>> DiskCache::read(std::string_view kind, std::uint64_t key) const {
    if (!enabled() || !safeKind(kind)) return std::nullopt;
    std::ifstream in(pathFor(kind, key), std::ios::binary);
    if (!in) return std::nullopt;
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
    // The key check catches an entry that was copied or renamed to another key's file name.
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key) return std::nullopt;
    // The size must match the file exactly: a truncated or padded file is damaged.
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(pathFor(kind, key), ec);
    if (ec || fileSize != sizeof(Header) + h.size) return std::nullopt;
    // The size comes from the file, so it is used for allocation only after it matched the real
    // length.
    std::vector<std::uint8_t> payload(h.size);
    if (h.size > 0 && !in.read(reinterpret_cast<char*>(payload.data()), std::streamsize(h.size))) return std::nullopt;
    if (checksum(payload.data(), payload.size()) != h.crc) return std::nullopt;
    return payload;
}

bool DiskCache::write(std::string_view kind, std::uint64_t key, std::span<const std::uint8_t> payload) const {
    if (!enabled() || !safeKind(kind)) return false;
    const auto target = pathFor(kind, key);
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) return false;
    // A name of its own per writer, so two games starting together never
    // write into the same temporary file.
    auto tmp = target;
    tmp += ".tmp" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) + "-" +
           std::to_string(::getpid());
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key;
    h.size = payload.size();
    h.crc = checksum(payload.data(), payload.size());
    {
        // The block closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        if (!payload.empty()) out.write(reinterpret_cast<const char*>(payload.data()), std::streamsize(payload.size()));
        // Pushes out buffered bytes, so a full disk shows in the stream state tested next.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    // Replaces an existing entry in one step; a reader that already opened the old file keeps
    // reading the old bytes.
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

} // namespace dl
