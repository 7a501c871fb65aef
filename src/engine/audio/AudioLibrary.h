#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/DiskCache.h"

namespace dl {

// Every sound the game can play, kept for the whole run. Clip pointers stay
// valid as long as the library lives: voices in the mixer hold them while
// they play.
//
// How samples come about depends on the device:
// - Never: the silent device plays nothing, so only the recipe is read
//   (name, rate, length); nothing is synthesised.
// - Now: every clip is rendered before loadDirectory returns.
// - Background: loadDirectory returns once the recipes are read; worker
//   threads render the clips (or read them from the disk cache), shortest
//   first, and a clip asked for by find() before its turn goes to the front.
//   A voice started on a clip not ready yet sounds once it is.
class AudioLibrary {
public:
    enum class Samples { Never, Now, Background };

    struct LoadReport {
        int loaded = 0;
        // One line per recipe that failed ("<file>: <field>: <problem>").
        std::vector<std::string> errors;
        bool ok() const { return errors.empty(); }
    };

    AudioLibrary() = default;
    AudioLibrary(const AudioLibrary&) = delete;
    AudioLibrary& operator=(const AudioLibrary&) = delete;
    // Waits for the workers: they write into clips of this library.
    ~AudioLibrary();

    // Reads every *.json recipe in `dir`; the clip takes the file's name. A bad
    // recipe is skipped and reported, the others still load. A cache with a
    // directory keeps renderings across runs (Now and Background).
    LoadReport loadDirectory(const std::filesystem::path& dir, Samples samples = Samples::Now,
                             DiskCache cache = DiskCache({}));
    // False (and the clip is dropped) when the name is taken: replacing a clip
    // would pull samples from under a playing voice.
    bool add(AudioClip clip);
    // A clip still waiting for a worker is rendered next.
    const AudioClip* find(std::string_view name) const;
    std::size_t size() const { return clips_.size(); }
    // Sorted, for dumps and the developer overlay.
    std::vector<std::string> names() const;

    // Blocks until no clip waits for a worker (benchmarks, tests).
    void waitUntilReady() const;
    // Clips whose samples came from the disk cache, and clips rendered, so far.
    int cacheHits() const;
    int rendered() const;

    // assets/sounds of the source tree.
    static std::filesystem::path defaultDirectory();

    // Loads the samples of one recipe: from the cache when a checked entry of
    // this recipe and synthesiser version is there, else by rendering it (and
    // storing the result). Throws SynthError for a recipe that cannot render.
    static AudioClip renderCached(std::string_view recipe, std::string name, const std::string& source,
                                  const DiskCache& cache, bool* fromCache = nullptr);
    static std::uint64_t cacheKey(std::string_view recipe);
    // Turns a rendered clip's float samples into the library's 16-bit ones.
    static void toPcm16(AudioClip& clip);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Job {
        AudioClip* clip;
        std::string recipe;
        std::string source;
    };
    void work();
    void startWorkers(std::size_t jobs);

    std::deque<AudioClip> clips_;
    std::unordered_map<std::string, const AudioClip*, Hash, std::equal_to<>> byName_;

    DiskCache cache_{{}};
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    mutable std::deque<Job> queue_; // guarded by lock_
    int busy_ = 0;                  // jobs taken but not finished
    int hits_ = 0, rendered_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace dl
