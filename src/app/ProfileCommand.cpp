#include "app/ProfileCommand.h"

#include "platform/desktop/DataDirectory.h"
#include "platform/sqlite/SqlitePreferences.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <filesystem>

namespace dl {

namespace {

// Floats print with the fewest digits that read back to the same float, so
// 0.003 shows as 0.003 and not as its double widening.
nlohmann::json floatJson(float f) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec != std::errc()) return f;
    double d = 0.0;
    std::from_chars(buf, end, d);
    return d; // NaN and infinities have no JSON form and print as null
}

nlohmann::json entryJson(const Preferences::Entry& e) {
    nlohmann::json j;
    j["key"] = e.key;
    j["kind"] = kindName(e.kind);
    switch (e.kind) {
    case Preferences::Kind::Int:
        j["value"] = e.i;
        break;
    case Preferences::Kind::Float:
        j["value"] = floatJson(e.f);
        break;
    case Preferences::Kind::String:
        j["value"] = e.s;
        break;
    }
    return j;
}

} // namespace

int runProfileCommand(const std::string& verb, const std::optional<std::string>& profileDir,
                      std::ostream& out, std::ostream& err) {
    if (verb != "dump" && verb != "reset") {
        err << "dustline profile: unknown command \"" << verb << "\"; use dump or reset\n";
        return 2;
    }
    if (verb == "dump") {
        // Looking never changes anything: no folder, lock, backup or repair.
        const auto dir = profileDirectoryPath(profileDir);
        std::string error;
        auto entries = SqlitePreferences::readEntries(dir, error);
        if (!entries) {
            err << "dustline profile: " << error << "\n";
            return 2;
        }
        nlohmann::json all = nlohmann::json::array();
        for (const auto& e : *entries)
            all.push_back(entryJson(e));
        // Strings are bytes the game wrote; never let one stop the dump.
        out << all.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return 0;
    }
    // A mistyped folder is an error, not a place to start a profile in.
    const auto dir = profileDir ? std::filesystem::path(*profileDir) : dataDirectory(std::nullopt);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        err << "dustline profile: there is no profile folder " << dir.string() << "\n";
        return 2;
    }
    auto opened = SqlitePreferences::open(dir);
    if (!opened.store || opened.error) {
        err << "dustline profile: " << (opened.error ? opened.error->message : "the profile cannot be opened") << "\n";
        return 2;
    }
    SqlitePreferences& store = *opened.store;

    auto moved = store.resetAside();
    if (!moved) {
        err << "dustline profile: the profile in " << dir.string() << " could not be reset\n";
        return 2;
    }
    if (moved->empty()) out << "there was no profile to move aside\n";
    for (const auto& p : *moved)
        out << "kept the old profile as " << p.string() << "\n";
    out << "started a fresh profile in " << SqlitePreferences::databasePath(dir).string() << "\n";
    return 0;
}

} // namespace dl
