#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace dl {

// Files the game can rebuild but would rather not: synthesised sounds,
// generated textures, the font atlas, program binaries. Each entry is one file
// named after its kind and a key (a hash of whatever it was built from and the
// builder's version), with a header that repeats the key and a checksum of the
// payload. A missing, foreign, truncated or damaged file reads as absent, so
// the caller rebuilds it and writes it again; nothing read from here is trusted
// unchecked. Safe to use from several threads: writes go through a temporary
// file and a rename, so a reader never sees half an entry.
class DiskCache {
public:
    // An empty directory turns the cache off: reads miss, writes do nothing.
    explicit DiskCache(std::filesystem::path directory);

    // $XDG_CACHE_HOME/dustline, else ~/.cache/dustline; empty when neither
    // variable is set to an absolute path.
    static std::filesystem::path defaultDirectory();
    // 64-bit FNV-1a; chain calls through `seed` to hash several parts.
    static std::uint64_t hash(std::string_view bytes, std::uint64_t seed = 0xcbf29ce484222325ull);

    bool enabled() const { return !dir_.empty(); }
    const std::filesystem::path& directory() const { return dir_; }
    std::filesystem::path pathFor(std::string_view kind, std::uint64_t key) const;

    std::optional<std::vector<std::uint8_t>> read(std::string_view kind, std::uint64_t key) const;
    // False when the entry could not be written (the game goes on without it).
    bool write(std::string_view kind, std::uint64_t key, std::span<const std::uint8_t> payload) const;

private:
    std::filesystem::path dir_;
};

} // namespace dl
