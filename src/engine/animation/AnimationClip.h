#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace dl {

// What a clip does at its end: stop, start over, run back, or hold the last pose.
enum class WrapMode { Once, Loop, PingPong, ClampForever };

// A clip file that cannot be used. what() reads "<file>: <field>: <problem>".
class ClipError : public std::runtime_error {
public:
    ClipError(std::string file, std::string field, const std::string& problem);
    const std::string& file() const { return file_; }
    // Dotted path of the offending field ("tracks[1].keys[3].rotation"); empty
    // when the file as a whole is wrong (missing, not JSON).
    const std::string& field() const { return field_; }

private:
    std::string file_;
    std::string field_;
};

// Keyframes on named child parts, as written in assets/clips/NAME.json (the
// format is described in docs/clip-format.md). Clips are immutable once
// loaded and shared by every Animation that holds them.
class AnimationClip {
public:
    enum class Interpolation { Linear, Smooth };

    // One channel value at a time; the tangent is precomputed for smooth curves.
    struct Key {
        float time = 0.0f;
        Vec3 value{0.0f};
        Vec3 tangent{0.0f}; // units per second
    };
    struct Channel {
        std::vector<Key> keys; // ascending times; empty: the channel is not animated
        bool animated() const { return !keys.empty(); }
        Vec3 sample(float t, Interpolation interp) const;
    };
    struct Track {
        std::string path;       // child path below the animated object; "" is the object itself
        Interpolation interpolation = Interpolation::Linear;
        Channel position;       // local position
        Channel rotation;       // local Euler degrees (x, y, z), applied Z, X, Y
        Channel scale;          // local scale
    };
    struct Event {
        float time = 0.0f;
        std::string operation;
        bool hasArg = false;
        std::string arg;        // integers are kept as their text; call() parses them back
    };

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    WrapMode wrapMode() const { return wrapMode_; }
    float frameRate() const { return frameRate_; }
    const std::vector<Track>& tracks() const { return tracks_; }
    const std::vector<Event>& events() const { return events_; } // ascending times

    // Parses a clip; `source` names it in errors. Throws ClipError.
    static AnimationClip fromText(std::string_view json, std::string name, std::string_view source);
    static AnimationClip fromFile(const std::filesystem::path& file);

    // The process-wide cache: the clip `name` of the folder `clipsDir`, loaded
    // on first use and kept for the life of the process. `name` may hold
    // subfolders ("tallguy/kick"). Null with `error` set when the file is
    // missing or bad; failures are not cached, so a fixed file loads next time.
    static const AnimationClip* get(const std::filesystem::path& clipsDir, std::string_view name, std::string* error);
    // The name an Animation plays a clip asset by: its last path segment.
    static std::string_view playName(std::string_view assetName);

private:
    std::string name_;
    float length_ = 0.0f;
    WrapMode wrapMode_{};
    float frameRate_ = 0.0f; // 0: not given
    std::vector<Track> tracks_;
    std::vector<Event> events_;
};

} // namespace dl
