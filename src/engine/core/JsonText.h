#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace dl {

// Reading JSON that came from outside (scenes, prefabs, scripts, models, clips,
// sound recipes). Copying, comparing and printing a document recurse once a
// level, so a file nested deeper than any real asset is refused before it is
// parsed: a few hundred thousand brackets would otherwise overflow the stack.
constexpr int kMaxJsonDepth = 256;

// Parses `text`; on failure returns a discarded value and sets `error` to the
// line, the column and what is wrong (invalid UTF-8 in a string is refused).
nlohmann::json parseJsonText(std::string_view text, std::string& error);

// The deepest nesting of arrays and objects in `text` (strings skipped).
int jsonTextDepth(std::string_view text);

// Integers as their field's type holds them: false (with `error`) when the
// value is not an integer or does not fit, so 2^64-1 never wraps to -1.
bool jsonToInt(const nlohmann::json& j, int& out, std::string& error);
// Numbers that fit a float and are finite.
bool jsonToFloat(const nlohmann::json& j, float& out, std::string& error);

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool utf8Valid(std::string_view text);

// Prints a value for a message or a report; text that is not valid UTF-8 is
// shown with replacement characters instead of ending the run.
std::string dumpJson(const nlohmann::json& j, int indent = -1);

} // namespace dl
