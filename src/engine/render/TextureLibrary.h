#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/DiskCache.h"
#include "engine/core/Math.h"

namespace dl {

struct TextureData {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // row 0 is the image's top row
    bool repeat = true;             // wrap, else clamp to the edge
    bool smooth = true;             // linear filtering with mipmaps, else nearest
    std::uint32_t revision = 1;
    // Drawn into by a camera (Camera.targetTexture) instead of generated:
    // width and height are its size, rgba stays empty.
    bool renderTarget = false;
    // Mean colour of the pixels, kept when the pixels are freed: model baking
    // tints parts by it. White for a render target.
    Color average = Color(1.0f);

    std::uint32_t pixel(int x, int y) const;
};

// Procedural textures loaded by name from assets/textures/*.json; ids stay
// valid for the library's lifetime and a reload keeps the id of each name.
class TextureLibrary {
  public:
    int find(std::string_view name) const; // -1 when unknown
    int add(TextureData texture);
    const TextureData* texture(int id) const;
    int size() const { return int(textures_.size()); }
    std::vector<std::string> names() const;

    // A bad file stops with a message naming the file and the texture; nothing
    // from that file is kept.
    bool loadDirectory(const std::string& directory, std::string* error = nullptr);
    bool loadFile(const std::string& path, std::string* error = nullptr);
    bool parse(std::string_view jsonText, const std::string& source, std::string* error = nullptr);

    // Generates one texture from its definition (see docs/model-format.md).
    static bool generate(const nlohmann::json& def, TextureData& out, std::string& error);
    // Raise whenever the same definition would give other pixels: cached
    // textures carry it in their key.
    static constexpr int kGeneratorVersion = 1;

    // Keeps generated textures across runs; a definition whose entry is
    // missing, stale or damaged is generated again. Off by default.
    void setCache(DiskCache cache) { cache_ = std::move(cache); }
    int cacheHits() const { return cacheHits_; }

    static std::uint64_t cacheKey(const nlohmann::json& def);

    // A window's renderer keeps each texture on the GPU, so once uploaded its
    // pixels are only needed again after a reload, which brings new ones.
    // Off by default: tools and tests read pixels.
    void setFreePixelsOnUpload(bool on) { freeOnUpload_ = on; }
    // A renderer calls this after uploading `id`. The pixels are the
    // library's spare copy, not its state, so freeing them is allowed on a
    // const library.
    void uploaded(int id) const;
    // A window draws few of the textures a game defines: with the cache on,
    // a loaded texture keeps only its size and mean colour, and its pixels
    // come back from the cache (or the generator, if the entry is gone) when
    // a renderer first asks for them. Off by default.
    void setPixelsOnDemand(bool on) { onDemand_ = on; }
    // Brings back the pixels of `id` left on disk; false when it has none to give.
    bool loadPixels(int id) const;

  private:
    // Where a texture's pixels come from again: its cache entry, else its definition.
    struct Source {
        std::uint64_t key = 0;
        std::string definition; // JSON text; empty when the pixels stay in memory
    };
    int place(TextureData texture);
    static bool readCached(const DiskCache& cache, std::uint64_t key, const std::string& name, TextureData& out);
    static bool writeCached(const DiskCache& cache, std::uint64_t key, const TextureData& t);
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<std::unique_ptr<TextureData>> textures_;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> byName_;
    DiskCache cache_{{}};
    int cacheHits_ = 0;
    bool freeOnUpload_ = false;
    bool onDemand_ = false;
    std::vector<Source> sources_; // by id
};

} // namespace dl
