/*
 * Turns clip JSON into AnimationClip objects, samples their curves and keeps loaded clips in a
 * process-wide cache. Text passes through a strict parser that stops at the first bad field by
 * throwing ClipError, so a half-built clip never leaves fromText. Length and frame rate must reach
 * the parser before a key or event is read, because every moment is converted and checked against
 * them. Slopes are worked out once per track at load, which leaves sampling a read-only lookup.
 * The cached route looks up under a lock, parses without it, and turns a ClipError into null plus
 * a message.
 */
#include "engine/animation/AnimationClip.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/JsonText.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <unordered_map>
#include <cstdint>

#include <nlohmann/json.hpp>


namespace dl {

// The base class is initialised before the members, so the message is built from file and field
// while they still hold their text; only then are they moved.
ClipError::ClipError(std::string file, std::string field, const std::string& problem)
    : std::runtime_error(file + ": " + (field.empty() ? std::string() : field + ": ") + problem),
      file_(std::move(file)), field_(std::move(field)) {}

namespace {

using json = nlohmann::json;

// Guards against a mistyped file stalling a scene load.
constexpr double kMaxLength = 3600.0;
// Counts key entries over all tracks of one clip; an entry with position, rotation and scale
// counts once.
constexpr std::size_t kMaxKeys = 100000;

// Carries what the checks need across one parse. length and frameRate stay 0 until fromText has
// validated them, and a frameRate of 0 makes moment() refuse frames.
struct Parser {
    std::string source;
    float length = 0.0f;
    float frameRate = 0.0f;

    // Never returns, so code after a failed check can rely on the value being good, and
    // interpolation() can end on this call without a return.
    [[noreturn]] void fail(const std::string& field, const std::string& problem) const {
        throw ClipError(source, field, problem);
    }

    // Callers check that j is an object first, since key() is only valid on object iterators. A
    // misspelt field is thus reported instead of silently falling back to a default.
    void onlyKeys(const json& j, const std::string& field, std::initializer_list<const char*> allowed) const {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* a : allowed)
                if (it.key() == a) known = true;
            if (!known) fail(join(field, it.key()), "unknown field");
        }
    }

    // At the top level the parent is empty and no dot is added: "" and "length" give "length",
    // "tracks[0]" and "path" give "tracks[0].path".
    static std::string join(const std::string& parent, const std::string& child) {
        return parent.empty() ? child : parent + "." + child;
    }

    float number(const json& j, const std::string& field) const {
        if (!j.is_number()) fail(field, "expected a number");
        double v = j.get<double>();
        // Checked as a double, before narrowing: 1e39 is finite here but has no float value.
        if (!std::isfinite(v) || std::fabs(v) > 3.0e38) fail(field, "must be a finite number that fits a float");
        return float(v);
    }

    Vec3 vec3(const json& j, const std::string& field) const {
        if (!j.is_array() || j.size() != 3) fail(field, "expected a list of three numbers");
        Vec3 v;
        for (int i = 0; i < 3; ++i) v[i] = number(j[std::size_t(i)], field + "[" + std::to_string(i) + "]");
        return v;
    }

    AnimationClip::Interpolation interpolation(const json& j, const std::string& field) const {
        if (j.is_string()) {
            if (j == "linear") return AnimationClip::Interpolation::Linear;
            if (j == "smooth") return AnimationClip::Interpolation::Smooth;
        }
        // Reached by values that are not strings as well as by unknown words.
        fail(field, "expected \"linear\" or \"smooth\"");
    }

    // A moment in the clip, written as "time" (seconds) or "frame" (with frameRate).
    float moment(const json& j, const std::string& field) const {
        bool hasTime = j.contains("time"), hasFrame = j.contains("frame");
        if (hasTime && hasFrame) fail(join(field, "frame"), "give either time or frame, not both");
        float t = 0.0f;
        std::string where;
        if (hasTime) {
            where = join(field, "time");
            t = number(j["time"], where);
        } else if (hasFrame) {
            where = join(field, "frame");
            if (frameRate <= 0.0f) fail(where, "frames need the clip's frameRate");
            // Frame 12 at a frameRate of 24 becomes 0.5 s; from here on only seconds are stored.
            t = number(j["frame"], where) / frameRate;
        } else {
            fail(join(field, "time"), "missing");
        }
        // A frame count rounded by an editor may land a hair past the end.
        constexpr float slack = 1e-4f;
        // With a length of 0.3333, frame 10 at 30 per second is 0.33333, inside the slack, and is
        // pulled back to 0.3333 below. Frame 11 gives 0.3667 and fails.
        if (t < 0.0f || t > length + slack) fail(where, "outside the clip (0 to " + fmt(length) + " s)");
        return std::min(t, length);
    }

    static std::string fmt(float v) {
        std::ostringstream os;
        os << v;
        return os.str();
    }
};

// Catmull-Rom slopes, flat at the ends so a clip settles on its first and last pose.
void computeTangents(AnimationClip::Channel& c) {
    // Neighbours are taken within this channel, not the whole track, so a key that sets only
    // rotation has no effect on position slopes. A lone key counts as an end and gets a flat
    // slope.
    auto& k = c.keys;
    for (std::size_t i = 0; i < k.size(); ++i) {
        if (i == 0 || i + 1 == k.size()) {
            k[i].tangent = Vec3(0.0f);
        } else {
            // Keys at 0, 1 and 3 s with values 0, 2 and 6 give the middle one (6 - 0) / 3 = 2 per
            // second.
            float span = k[i + 1].time - k[i - 1].time;
            k[i].tangent = span > 0.0f ? (k[i + 1].value - k[i - 1].value) / span : Vec3(0.0f);
        }
    }
}

// Checks clip names and track paths alike. "tallguy/kick" passes; "a//b" fails on its empty middle
// part, and "a/../b" on "..". An empty name fails too, so fromText lets the empty track path
// through before calling this.
bool validClipName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// The mutex guards the map, not the clips, which are no longer changed once inserted. Entries are
// never erased or replaced, so a pointer from get() stays good after the lock is released.
struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, std::unique_ptr<AnimationClip>> clips;
};

// A function-local static is built on first call, and the language makes that safe when several
// threads arrive together.
Cache& cache() {
    static Cache c;
    return c;
}

} // namespace

Vec3 AnimationClip::Channel::sample(float t, Interpolation interp) const {
    if (keys.empty()) return Vec3(0.0f);
    // Outside the keys the nearest end value holds. These two tests also settle a channel with one
    // key, so below them there are at least two keys and t lies strictly between the first and
    // last.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t. It can be neither begin nor end here, so both hi and hi -
    // 1 are valid.
    auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& b = *hi;
    const Key& a = *(hi - 1);
    float h = b.time - a.time;
    // Fraction of the way from a to b: keys at 1 and 3 s with t = 1.5 give h = 2 and s = 0.25, so
    // a linear move from 10 to 20 reads 12.5.
    float s = h > 0.0f ? (t - a.time) / h : 1.0f;
    // Components blend as plain numbers, Euler angles included: 350 to 370 turns 20 degrees
    // forward, while 350 to 10 runs back through 180.
    if (interp == Interpolation::Linear) return a.value + (b.value - a.value) * s;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    // Cubic Hermite blend. Tangents are per second, so they are scaled by h to match s, which runs
    // 0 to 1. With flat tangents and values 0 and 4, s = 0.25 gives 0.625 where linear gives 1.
    return h00 * a.value + h10 * h * a.tangent + h01 * b.value + h11 * h * b.tangent;
}

AnimationClip AnimationClip::fromText(std::string_view text, std::string name, std::string_view source) {
    Parser p;
    p.source = std::string(source);
    std::string why;
    json root = parseJsonText(text, why);
    if (root.is_discarded()) p.fail("", "not valid JSON: " + why);
    if (!root.is_object()) p.fail("", "a clip must be a JSON object");
    p.onlyKeys(root, "", {"length", "wrapMode", "frameRate", "interpolation", "tracks", "events", "comment"});

    AnimationClip clip;
    clip.name_ = std::move(name);

    if (!root.contains("length")) p.fail("length", "missing");
    double len = p.number(root["length"], "length");
    if (len <= 0.0 || len > kMaxLength) p.fail("length", "must be above 0 and at most " + p.fmt(float(kMaxLength)) + " s");
    // The parser's copy must be set before tracks and events, as moment() measures against it.
    clip.length_ = p.length = float(len);

    clip.wrapMode_ = WrapMode::Once;
    if (root.contains("wrapMode")) {
        const json& w = root["wrapMode"];
        static const std::pair<const char*, WrapMode> modes[] = {{"Once", WrapMode::Once},
                                                                 {"Loop", WrapMode::Loop},
                                                                 {"PingPong", WrapMode::PingPong},
                                                                 {"ClampForever", WrapMode::ClampForever}};
        // Stays false for a value that is not a string too, so both mistakes give the same error.
        // The match is case-sensitive.
        bool found = false;
        if (w.is_string())
            for (auto& [n, m] : modes)
                if (w == n) {
                    clip.wrapMode_ = m;
                    found = true;
                }
        if (!found) p.fail("wrapMode", "expected \"Once\", \"Loop\", \"PingPong\" or \"ClampForever\"");
    }

    // Read ahead of the tracks whatever its place in the JSON, since keys and events may be given
    // in frames.
    if (root.contains("frameRate")) {
        float fr = p.number(root["frameRate"], "frameRate");
        if (fr <= 0.0f || fr > 1000.0f) p.fail("frameRate", "must be above 0 and at most 1000");
        clip.frameRate_ = p.frameRate = fr;
    }

    Interpolation defaultInterp = Interpolation::Linear;
    if (root.contains("interpolation")) defaultInterp = p.interpolation(root["interpolation"], "interpolation");

    std::size_t totalKeys = 0;
    if (root.contains("tracks")) {
        const json& tracks = root["tracks"];
        if (!tracks.is_array()) p.fail("tracks", "expected a list");
        // One track per path, which also limits the object itself (the empty path) to one.
        std::set<std::string> paths;
        for (std::size_t ti = 0; ti < tracks.size(); ++ti) {
            std::string tf = "tracks[" + std::to_string(ti) + "]";
            const json& tj = tracks[ti];
            if (!tj.is_object()) p.fail(tf, "a track must be a JSON object");
            p.onlyKeys(tj, tf, {"path", "interpolation", "keys", "comment"});
            Track track;
            if (!tj.contains("path") || !tj["path"].is_string()) p.fail(tf + ".path", "expected a child path (a string)");
            track.path = tj["path"].get<std::string>();
            if (!track.path.empty() && !validClipName(track.path))
                p.fail(tf + ".path", "\"" + track.path + "\" is not a child path (names separated by single '/')");
            if (!paths.insert(track.path).second) p.fail(tf + ".path", "\"" + track.path + "\" has another track already");
            track.interpolation = tj.contains("interpolation") ? p.interpolation(tj["interpolation"], tf + ".interpolation")
                                                              : defaultInterp;
            if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty())
                p.fail(tf + ".keys", "expected a list of at least one key");
            const json& keys = tj["keys"];
            // Added up before the list is parsed, so an oversized one is refused without
            // converting its keys: tracks of 60000 and 50000 keys fail at the second.
            totalKeys += keys.size();
            if (totalKeys > kMaxKeys) p.fail(tf + ".keys", "more than " + std::to_string(kMaxKeys) + " keys in the clip");
            // Below any time moment() can return, so a first key at 0 passes the order check.
            float last = -1.0f;
            for (std::size_t ki = 0; ki < keys.size(); ++ki) {
                std::string kf = tf + ".keys[" + std::to_string(ki) + "]";
                const json& kj = keys[ki];
                if (!kj.is_object()) p.fail(kf, "a key must be a JSON object");
                p.onlyKeys(kj, kf, {"time", "frame", "position", "rotation", "scale"});
                float t = p.moment(kj, kf);
                // Equal times fail as well, including two keys that were both clamped to the
                // clip's end. This keeps the gap between neighbouring keys above zero for
                // sample().
                if (t <= last) p.fail(kf, "keys must be in increasing time order");
                last = t;
                bool any = false;
                // A key feeds only the channels it names, so a track's channels can differ in key
                // count and times.
                if (kj.contains("position")) {
                    track.position.keys.push_back({t, p.vec3(kj["position"], kf + ".position"), Vec3(0.0f)});
                    any = true;
                }
                if (kj.contains("rotation")) {
                    track.rotation.keys.push_back({t, p.vec3(kj["rotation"], kf + ".rotation"), Vec3(0.0f)});
                    any = true;
                }
                if (kj.contains("scale")) {
                    track.scale.keys.push_back({t, p.vec3(kj["scale"], kf + ".scale"), Vec3(0.0f)});
                    any = true;
                }
                if (!any) p.fail(kf, "a key needs a position, rotation or scale");
            }
            // Has to wait until all keys are in, because each slope needs the key after it.
            computeTangents(track.position);
            computeTangents(track.rotation);
            computeTangents(track.scale);
            clip.tracks_.push_back(std::move(track));
        }
    }

    if (root.contains("events")) {
        const json& events = root["events"];
        if (!events.is_array()) p.fail("events", "expected a list");
        for (std::size_t ei = 0; ei < events.size(); ++ei) {
            std::string ef = "events[" + std::to_string(ei) + "]";
            const json& ej = events[ei];
            if (!ej.is_object()) p.fail(ef, "an event must be a JSON object");
            p.onlyKeys(ej, ef, {"time", "frame", "operation", "arg", "comment"});
            Event e;
            e.time = p.moment(ej, ef);
            if (!ej.contains("operation") || !ej["operation"].is_string() || ej["operation"].get<std::string>().empty())
                p.fail(ef + ".operation", "expected the name of an operation");
            e.operation = ej["operation"].get<std::string>();
            if (ej.contains("arg")) {
                const json& a = ej["arg"];
                if (a.is_string()) {
                    e.arg = a.get<std::string>();
                } else if (a.is_number_integer()) {
                    // Only integers written as such get here; 1.5 and 2.0 are floating-point JSON
                    // numbers and fall to the error below. 7 is kept as "7".
                    int v = 0;
                    std::string why;
                    if (!jsonToInt(a, v, why)) p.fail(ef + ".arg", why);
                    e.arg = std::to_string(v);
                } else {
                    p.fail(ef + ".arg", "expected a string or an integer");
                }
                // Tells an empty string argument apart from no argument at all.
                e.hasArg = true;
            }
            clip.events_.push_back(std::move(e));
        }
        // Events may be listed in any order; the stable sort keeps file order for those sharing a
        // time.
        std::stable_sort(clip.events_.begin(), clip.events_.end(),
                         [](const Event& a, const Event& b) { return a.time < b.time; });
    }
    return clip;
}

AnimationClip AnimationClip::fromFile(const std::filesystem::path& file) {
    std::string text, error;
    if (!readWholeFile(file, text, error)) throw ClipError(file.string(), "", "cannot read the clip file");
    // The stem drops the folder and extension, so a clip loaded directly from tallguy/kick.json is
    // named "kick"; get() puts the full asset name in its place.
    return fromText(text, file.stem().string(), file.string());
}

// Assets in different folders can share a play name: "tallguy/kick" and "bird/kick" both give
// "kick".
std::string_view AnimationClip::playName(std::string_view assetName) {
    auto slash = assetName.rfind('/');
    return slash == std::string_view::npos ? assetName : assetName.substr(slash + 1);
}

const AnimationClip* AnimationClip::get(const std::filesystem::path& clipsDir, std::string_view name,
                                        std::string* error) {
    if (!validClipName(name)) {
        if (error) *error = "\"" + std::string(name) + "\" is not a clip name (names separated by single '/')";
        return nullptr;
    }
    std::filesystem::path file = clipsDir / (std::string(name) + ".json");
    // Normalising is purely textual, so "clips/./kick.json" and "clips/kick.json" share an entry,
    // but a relative and an absolute path to one file do not.
    std::string key = file.lexically_normal().string();
    Cache& c = cache();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        auto it = c.clips.find(key);
        if (it != c.clips.end()) return it->second.get();
    }
    // Parse outside the lock; two engines racing for one clip keep the first copy.
    std::unique_ptr<AnimationClip> loaded;
    try {
        loaded = std::make_unique<AnimationClip>(fromFile(file));
        // Set before the clip enters the cache, while no other thread can see it.
        loaded->name_ = std::string(name);
    } catch (const ClipError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(c.mutex);
    // If another thread inserted this key meanwhile, emplace leaves that entry alone and this copy
    // is dropped, so every caller gets the same pointer.
    auto [it, inserted] = c.clips.emplace(key, std::move(loaded));
    return it->second.get();
}

} // namespace dl
