#pragma once
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace dl {

// Every sound the game can play, rendered once at start-up and kept for the
// whole run. Clip pointers stay valid as long as the library lives: voices in
// the mixer hold them while they play.
class AudioLibrary {
public:
    struct LoadReport {
        int loaded = 0;
        // One line per recipe that failed ("<file>: <field>: <problem>").
        std::vector<std::string> errors;
        bool ok() const { return errors.empty(); }
    };

    // Renders every *.json recipe in `dir`; the clip takes the file's name. A bad
    // recipe is skipped and reported, the others still load.
    LoadReport loadDirectory(const std::filesystem::path& dir);
    // False (and the clip is dropped) when the name is taken: replacing a clip
    // would pull samples from under a playing voice.
    bool add(AudioClip clip);
    const AudioClip* find(std::string_view name) const;
    std::size_t size() const { return clips_.size(); }
    // Sorted, for dumps and the developer overlay.
    std::vector<std::string> names() const;

    // assets/sounds of the source tree.
    static std::filesystem::path defaultDirectory();

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::deque<AudioClip> clips_;
    std::unordered_map<std::string, const AudioClip*, Hash, std::equal_to<>> byName_;
};

} // namespace dl
