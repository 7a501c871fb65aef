#pragma once
// Small readers shared by the model and texture files. Each returns false and
// fills `error` with a message naming the offending key.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace dl::assetjson {

// "#rgb", "#rrggbb", "#rrggbbaa", or [r, g, b] / [r, g, b, a] with components 0..1.
bool readColor(const nlohmann::json& v, Color& out, std::string& error);
bool readVec3(const nlohmann::json& v, Vec3& out, std::string& error);
// Every key of `obj` must be one of `allowed`.
bool onlyKeys(const nlohmann::json& obj, std::initializer_list<std::string_view> allowed, std::string& error);
// Reads a whole file; false when it cannot be opened.
bool readFile(const std::string& path, std::string& out);
// Calls `load` on every .json file of a folder in name order, stopping at the
// first that fails; false (with `error`) when the folder is missing.
bool loadFolder(const std::string& directory, const std::function<bool(const std::string&)>& load,
                std::string* error);

} // namespace dl::assetjson
