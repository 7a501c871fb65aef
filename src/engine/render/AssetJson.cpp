/*
 * Turns parsed JSON values into colours and vectors, rejects unknown keys, and loads the JSON
 * files of a folder. The value readers write to `out` only after the whole value has passed its
 * checks, so a failed read leaves the caller's default in place. Errors describe the bad value or
 * key without the file's path, which the caller has to add if it is wanted.
 */
#include "engine/render/AssetJson.h"

#include "engine/core/AtomicFile.h"
#include <algorithm>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

namespace dl::assetjson {

namespace {
// Returns 0 to 15, or -1 for any other character; 'b' gives 11.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

bool readColor(const nlohmann::json& v, Color& out, std::string& error) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // A string without '#', or a lone "#", becomes empty here and so fails the length test
        // below.
        std::string hex = s.size() > 1 && s[0] == '#' ? s.substr(1) : std::string();
        // The short form doubles each digit: "#f80" becomes "ff8800".
        if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
        if (hex.size() != 6 && hex.size() != 8) {
            error = "colour \"" + s + "\" is not #rrggbb or #rrggbbaa";
            return false;
        }
        // Alpha starts at 1, so a six-digit colour, which fills only three components, is opaque.
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < hex.size() / 2; ++i) {
            int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
            if (hi < 0 || lo < 0) {
                error = "colour \"" + s + "\" has a character that is not hexadecimal";
                return false;
            }
            // Two digits make one byte, scaled to 0..1: "80" is 8 * 16 + 0 = 128, which gives
            // about 0.502.
            c[i] = float(hi * 16 + lo) / 255.0f;
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) {
                error = "colour components must be numbers";
                return false;
            }
            // Array components are taken as they are, with no clamping to 0..1.
            c[i] = v[i].get<float>();
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    error = "a colour is \"#rrggbb\" or [r, g, b(, a)]";
    return false;
}

bool readVec3(const nlohmann::json& v, Vec3& out, std::string& error) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        error = "expected [x, y, z]";
        return false;
    }
    out = Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    return true;
}

// Stops at the first unknown key. Missing keys are not reported, and an empty object passes.
bool onlyKeys(const nlohmann::json& obj, std::initializer_list<std::string_view> allowed,
              std::string& error) {
    if (!obj.is_object()) {
        error = "expected an object";
        return false;
    }
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        for (std::string_view a : allowed)
            ok = ok || it.key() == a;
        if (!ok) {
            error = "unknown key \"" + it.key() + "\"";
            return false;
        }
    }
    return true;
}

bool readFile(const std::string& path, std::string& out) {
    std::string error;
    return readWholeFile(path, out, error);
}

bool loadFolder(const std::string& directory, const std::function<bool(const std::string&)>& load,
                std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(directory, ec)) {
        if (error) *error = directory + ": no such folder";
        return false;
    }
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(directory, ec))
        if (e.path().extension() == ".json") files.push_back(e.path().string());
    // Directory iteration has no guaranteed order; sorting makes the load order, and which failure
    // comes first, repeatable.
    std::sort(files.begin(), files.end());
    // A failing `load` ends the loop without touching `error`, so the callback must report its own
    // reason.
    for (const std::string& f : files)
        if (!load(f)) return false;
    return true;
}

} // namespace dl::assetjson
