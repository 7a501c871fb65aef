/*
 * Packs a race into a tape file and reads it back, and decides whether a loaded recording can be
 * played here. Writing joins the two JSON header parts with the input frames; reading checks the
 * header's fields first and then walks the frames, because their count comes from the header. The
 * profile and shared-state helpers put back the values a race began with. The content fingerprint
 * is held per folder in memory and in the disk cache, and checkRecording compares it with the one
 * stored in the recording.
 */
#include "replay/RaceRecording.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <zlib.h>

#include "engine/core/AtomicFile.h"
#include "engine/core/DiskCache.h"
#include "engine/core/JsonText.h"
#include "engine/core/Preferences.h"
#include "engine/core/SharedState.h"
#include "engine/input/InputTape.h"
#include "engine/runtime/Engine.h"
#include "profile/RaceSharedState.h"
#include "race/endlessmodeGraphics.h"

namespace dl {

// The two decimals are for reading only: operator== compares the full double, so two outcomes that
// print alike can still differ.
std::string RaceOutcome::describe() const {
    char d[32];
    std::snprintf(d, sizeof d, "%.2f", distance);
    return result + ", score " + std::to_string(score) + ", distance " + d;
}

RaceOutcome raceOutcome(Engine& engine, const std::string& otherwise) {
    RaceOutcome o;
    const std::string& mode = engine.shared().get<EndlessmodeGraphicsShared>().gameMode;
    // Any other mode means the race has not ended by itself, so the caller's word for the ending
    // is used.
    o.result = (mode == game_mode::LevelComplete || mode == game_mode::GameOver) ? mode : otherwise;
    // Without a manager the score and distance stay at 0.
    if (auto* manager = engine.findObjectOfType<endlessmodeGraphics>(true)) {
        o.score = manager->levelScore();
        // Distance counts from kStartZ; a rider still behind it gives 0 rather than a negative
        // number.
        o.distance = double(std::max(0.0f, manager->riderZ() - endlessmodeGraphics::kStartZ));
    }
    return o;
}

// The frames go out as they are. The engine part's "frames" must already hold their number, since
// decode reads exactly that many and refuses any surplus.
std::vector<std::uint8_t> RaceRecording::encode() const {
    Json header{{"game", game}, {"engine", engine}};
    return encodeTapeFile(dumpJson(header), frames);
}

namespace {

// The header comes from outside: every field the game reads must be there with its type.
std::string headerProblem(const Json& game, const Json& engine) {
    // One row of the table below: where to look, the name, and the Json type test to call through
    // a member pointer. A new required field needs only a new row.
    struct Want {
        const Json& in;
        const char* part;
        const char* name;
        bool (Json::*is)() const noexcept;
        const char* kind;
    };
    const Want wants[] = {
        {game, "game", "version", &Json::is_string, "a text"},
        {game, "game", "content", &Json::is_string, "a text"},
        {game, "game", "level", &Json::is_number_integer, "a whole number"},
        {game, "game", "bike", &Json::is_number_integer, "a whole number"},
        {game, "game", "seed", &Json::is_number_unsigned, "a whole number from 0"},
        {game, "game", "profile", &Json::is_array, "a list"},
        {game, "game", "shared", &Json::is_object, "an object"},
        {game, "game", "outcome", &Json::is_object, "an object"},
        {engine, "engine", "frames", &Json::is_number_unsigned, "a whole number from 0"},
        {engine, "engine", "random", &Json::is_string, "a text"},
        {engine, "engine", "screen", &Json::is_array, "a list"},
        {engine, "engine", "time", &Json::is_object, "an object"},
        {engine, "engine", "actions", &Json::is_array, "a list"},
        {engine, "engine", "holds", &Json::is_array, "a list"},
    };
    // Presence is tested before type because indexing a const Json with a missing key is
    // undefined. The first bad row decides the message.
    for (const Want& w : wants) {
        if (!w.in.contains(w.name)) return std::string("its ") + w.part + " header has no \"" + w.name + "\"";
        if (!(w.in[w.name].*w.is)()) return std::string("its ") + w.part + " header's \"" + w.name + "\" is not " + w.kind;
    }
    // The table has already proved that this is an object, so its own fields can be looked up
    // directly.
    const Json& o = game["outcome"];
    if (!o.contains("result") || !o["result"].is_string() || !o.contains("score") || !o["score"].is_number_integer() ||
        !o.contains("distance") || !o["distance"].is_number())
        return "its outcome is malformed";
    // frameCount() returns 32 bits. A count of 4294967296 would wrap to 0 there, so it is refused
    // while still read as 64 bits.
    if (engine["frames"].get<std::uint64_t>() > 0xffffffffu) return "it claims too many frames";
    const Json& screen = engine["screen"];
    // The length test comes first so that both indexes exist. Sides are compared as 64-bit values,
    // before anything could narrow them, and must lie in 1 to 16384.
    if (screen.size() != 2 || !screen[0].is_number_integer() || !screen[1].is_number_integer() ||
        screen[0].get<std::int64_t>() < 1 || screen[0].get<std::int64_t>() > 16384 || screen[1].get<std::int64_t>() < 1 ||
        screen[1].get<std::int64_t>() > 16384)
        return "its screen size is not valid";
    // The table proved only that these are arrays; the type of their elements is checked here.
    for (const char* list : {"actions", "holds"})
        for (const auto& n : engine[list])
            if (!n.is_string()) return std::string("its ") + list + " are not all names";
    // The ghost is optional: a recording without one passes, but one that is present must be an
    // object.
    if (game.contains("ghost") && !game["ghost"].is_object()) return "its ghost is malformed";
    return {};
}

} // namespace

// Goes from the container to the JSON, then the fields, then the frames, each stage relying on the
// one before. The header and frames are stored in `out` before the frames are walked, so `out` may
// already be changed when this returns false; use it only after true.
bool RaceRecording::decode(const std::vector<std::uint8_t>& file, RaceRecording& out, std::string& error) {
    std::string text;
    std::vector<std::uint8_t> frames;
    if (!decodeTapeFile(file, text, frames, error)) return false;
    Json header = parseJsonText(text, error);
    if (!error.empty()) {
        error = "the replay's header is not valid JSON (" + error + ")";
        return false;
    }
    if (!header.is_object() || !header.contains("game") || !header["game"].is_object() || !header.contains("engine") ||
        !header["engine"].is_object()) {
        error = "the replay's header lacks its game or engine part";
        return false;
    }
    if (std::string problem = headerProblem(header["game"], header["engine"]); !problem.empty()) {
        error = "the replay is not valid: " + problem;
        return false;
    }
    out.game = header["game"];
    out.engine = header["engine"];
    out.frames = std::move(frames);
    // Every frame must be there and nothing else: a cut or padded body is refused here.
    TapeFrame f;
    // frameCount() reads out.engine and the reader looks into out.frames, so both must be assigned
    // before this line.
    InputTapeReader reader(out.frames.data(), out.frames.size(), out.frameCount());
    // The decoded frames are thrown away; the loop only drives the reader to its end or its first
    // error.
    while (reader.next(f)) {
    }
    if (!reader.error().empty() || !reader.consumedExactly()) {
        error = "the replay's frames are damaged" + (reader.error().empty() ? std::string() : " (" + reader.error() + ")");
        return false;
    }
    return true;
}

bool RaceRecording::readFile(const std::filesystem::path& path, RaceRecording& out, std::string& error) {
    std::vector<std::uint8_t> bytes;
    // The bound is 256 << 20 = 268435456 bytes, or 256 MiB.
    if (!readWholeFile(path, bytes, error, std::size_t(256) << 20)) return false;
    if (!decode(bytes, out, error)) {
        // decode sees only bytes, so the path is added to its message here.
        error = path.string() + ": " + error;
        return false;
    }
    return true;
}

bool RaceRecording::writeFile(const std::filesystem::path& path, std::string& error) const {
    auto bytes = encode();
    // An empty result is how encoding reports failure; stopping here keeps an empty file from
    // being written over an existing recording.
    if (bytes.empty()) {
        error = "the replay could not be compressed";
        return false;
    }
    return writeFileAtomically(path, bytes.data(), bytes.size(), error);
}

// A recording built in memory may have no outcome yet and then gives the defaults. value() falls
// back only for a missing key and throws on a wrong type, which headerProblem rules out for
// decoded files.
RaceOutcome RaceRecording::outcome() const {
    RaceOutcome o;
    if (!game.contains("outcome") || !game["outcome"].is_object()) return o;
    const Json& j = game["outcome"];
    o.result = j.value("result", "");
    o.score = j.value("score", 0);
    o.distance = j.value("distance", 0.0);
    return o;
}

// The kind is stored beside the value because restoreProfile picks the setter by it; the JSON
// number alone would not tell a float 3 from an int 3.
Json snapshotProfile(const Preferences& prefs) {
    Json out = Json::array();
    for (const auto& e : prefs.entries()) {
        switch (e.kind) {
        case Preferences::Kind::Int: out.push_back({{"key", e.key}, {"kind", "int"}, {"value", e.i}}); break;
        case Preferences::Kind::Float: out.push_back({{"key", e.key}, {"kind", "float"}, {"value", e.f}}); break;
        case Preferences::Kind::String: out.push_back({{"key", e.key}, {"kind", "string"}, {"value", e.s}}); break;
        }
    }
    return out;
}

// Entries are written as they are read: a failure leaves the earlier ones set, and keys missing
// from the list keep their present value.
bool restoreProfile(const Json& entries, Preferences& prefs, std::string& error) {
    if (!entries.is_array()) {
        error = "the replay's profile is not a list";
        return false;
    }
    for (const auto& e : entries) {
        if (!e.is_object() || !e.contains("key") || !e["key"].is_string() || !e.contains("kind") || !e.contains("value")) {
            error = "the replay's profile has a malformed entry";
            return false;
        }
        const std::string key = e["key"].get<std::string>();
        // A kind that is not a text becomes empty, matches no branch below and ends in the error.
        const std::string kind = e["kind"].is_string() ? e["kind"].get<std::string>() : "";
        const Json& v = e["value"];
        int i = 0;
        float f = 0.0f;
        std::string err;
        // Kind and value must agree: "int" with 2.5 is refused, while "float" with 3 is accepted
        // because is_number also takes whole numbers.
        if (kind == "int" && v.is_number_integer() && jsonToInt(v, i, err))
            prefs.setInt(key, i);
        else if (kind == "float" && v.is_number() && jsonToFloat(v, f, err))
            prefs.setFloat(key, f);
        else if (kind == "string" && v.is_string())
            prefs.setString(key, v.get<std::string>());
        else {
            error = "the replay's profile entry \"" + key + "\" does not fit its kind";
            return false;
        }
    }
    return true;
}

// Fields are written one by one, so those before a failing field stay changed. A group whose dump
// is not an object is skipped, but an unknown group or field stops the restore.
bool restoreShared(const Json& dump, SharedState& shared, std::string& error) {
    if (!dump.is_object()) {
        error = "the replay's shared state is not an object";
        return false;
    }
    for (const auto& [owner, fields] : dump.items()) {
        if (!fields.is_object()) continue;
        const TypeInfo* type = shared.groupType(owner);
        if (!type) {
            error = "the replay's shared state has a group \"" + owner + "\" this game does not have";
            return false;
        }
        for (const auto& [field, value] : fields.items()) {
            const FieldInfo* info = type->field(field);
            if (!info) {
                error = "the replay's shared state has a field " + owner + "." + field + " this game does not have";
                return false;
            }
            // Objects do not outlive the process; what they were is not part of the race's start.
            if (info->holdsReferences()) continue;
            // An empty text from write means that the field took its value.
            std::string err = shared.write(owner, field, value);
            if (!err.empty()) {
                error = "the shared field " + owner + "." + field + " cannot be restored (" + err + ")";
                return false;
            }
        }
    }
    return true;
}

// The lock is held for the whole computation, so a second caller waits and then finds the result
// in the map. Once a folder is in the map, later edits to its files are not noticed by this
// process.
std::string contentFingerprint(const std::string& assetsDir) {
    static std::mutex lock;
    static std::map<std::string, std::string> done;
    std::lock_guard<std::mutex> hold(lock);
    if (auto it = done.find(assetsDir); it != done.end()) return it->second;
    namespace fs = std::filesystem;
    struct File {
        fs::path rel;
        std::uintmax_t size;
        std::int64_t modified;
    };
    std::vector<File> files;
    std::error_code ec;
    // The error_code forms do not throw. A folder that cannot be opened gives an empty list.
    for (auto it = fs::recursive_directory_iterator(assetsDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path rel = it->path().lexically_relative(assetsDir); // no look-ups on the disk
        if (!rel.empty() && *rel.begin() == "textures") continue;    // looks, not rules
        std::error_code sizeError, timeError;
        const auto size = it->file_size(sizeError);
        const auto modified = it->last_write_time(timeError).time_since_epoch().count();
        // A size or time that cannot be read counts as 0, so the file stays in the list.
        files.push_back({rel, sizeError ? 0 : size, timeError ? 0 : std::int64_t(modified)});
    }
    // Directory order is unspecified and each hash seeds the next, so without sorting the same
    // files could give different sums.
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.rel < b.rel; });
    // Reading every asset was a good part of a headless start: the sum is kept
    // in the disk cache under the folder and its files' names, sizes and times,
    // so an edit reads them again (the sum itself never depends on the folder).
    auto part = [](const auto& v, std::uint64_t seed) {
        // Hashes the value's raw bytes, so pass only plain integers of fixed width: a struct's
        // padding or a pointer would make the sum vary.
        return DiskCache::hash(std::string_view(reinterpret_cast<const char*>(&v), sizeof v), seed);
    };
    std::uint64_t listed = DiskCache::hash(fs::absolute(assetsDir, ec).string(), DiskCache::hash("dustline content files/1"));
    // Works from the inside out: the name is hashed onto the running value, then the size, then
    // the time.
    for (const File& f : files) listed = part(f.modified, part(f.size, DiskCache::hash(f.rel.generic_string(), listed)));
    const DiskCache cache(DiskCache::defaultDirectory());
    // Only 16 hex digits, the form written below, are accepted; anything else is ignored and the
    // sum is computed again.
    if (auto kept = cache.read("content", listed); kept && kept->size() == 16 &&
        std::all_of(kept->begin(), kept->end(), [](std::uint8_t c) { return std::isxdigit(c) != 0; }))
        return done[assetsDir] = std::string(kept->begin(), kept->end());

    // Neither folder nor file times enter this sum, so copies of the same content in two places
    // give the same fingerprint.
    std::uint64_t h = DiskCache::hash("dustline content");
    std::vector<std::uint8_t> bytes;
    std::string err;
    for (const File& f : files) {
        h = DiskCache::hash(f.rel.generic_string(), h);
        // A file that cannot be read still contributes its name, hashed just above.
        if (!readWholeFile(fs::path(assetsDir) / f.rel, bytes, err)) continue;
        // zlib's crc32 over the body: the byte-wise hash of every asset was a
        // few milliseconds of each start.
        const std::uint64_t sum = (std::uint64_t(crc32(0L, bytes.data(), uInt(bytes.size()))) << 32) ^ bytes.size();
        // The CRC fills the upper 32 bits and the length is XORed in below: CRC 0xAABBCCDD over 5
        // bytes gives 0xAABBCCDD00000005.
        h = part(sum, h);
    }
    // Room for 16 digits and the closing zero; only the digits go to the cache, which is the
    // length the read above expects.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    cache.write("content", listed, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text), 16));
    return done[assetsDir] = text;
}

// The first mismatch found is the one explained, and `why` is left alone on success.
bool checkRecording(const RaceRecording& r, const std::string& version, const std::string& fingerprint,
                    std::string& why) {
    const std::string recorded = r.game.value("version", "");
    if (recorded != version) {
        why = "it was recorded by " + (recorded.empty() ? std::string("an unknown version") : recorded) +
              " and this is " + version + "; another version may play a different race";
        return false;
    }
    const std::string content = r.game.value("content", "");
    if (content != fingerprint) {
        why = "the game's content (scenes, prefabs, models, clips or sounds) has changed since it was recorded "
              "(content " + content + ", now " + fingerprint + ")";
        return false;
    }
    const int level = r.level();
    // A header without a level reads as 0 and is refused here too.
    if (level < 1 || level > 16) {
        why = "it names level " + std::to_string(level) + ", which is not one of the game's levels";
        return false;
    }
    return true;
}

} // namespace dl
