/*
 * Parses JSON text into values with messages a person can act on, and converts those values with
 * range checks. The parser measures nesting before it hands the text to the library, then turns
 * library exceptions into an error string and a discarded value, so callers test the value instead
 * of catching. The number converters write their output only on success. The UTF-8 check and the
 * dump deal with text that may hold invalid bytes.
 */
#include "engine/core/JsonText.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace dl {

using nlohmann::json;

// Counts brackets without parsing. Those inside strings are skipped, so {"a":"[["} has depth 1,
// and stray closing brackets never take the count below zero.
int jsonTextDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > deepest) deepest = depth;
            break;
        case ']':
        case '}':
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return deepest;
}

json parseJsonText(std::string_view text, std::string& error) {
    // Done first, so text that is too deep never reaches the parser.
    if (int d = jsonTextDepth(text); d > kMaxJsonDepth) {
        error = "nested " + std::to_string(d) + " levels deep; at most " + std::to_string(kMaxJsonDepth) +
                " are allowed";
        return json(json::value_t::discarded);
    }
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // The byte offset of the fault, turned into the line and column an editor shows.
        std::size_t at = std::min<std::size_t>(e.byte, text.size());
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i + 1 < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
        if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
        return json(json::value_t::discarded);
    } catch (const json::exception& e) {
        // A number beyond a double ("1e3089") is reported as out of range.
        std::string what = e.what();
        if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
        error = what;
        return json(json::value_t::discarded);
    }
}

bool jsonToInt(const json& j, int& out, std::string& error) {
    // Tested first because is_number_integer is true for unsigned values too, and one above the
    // signed 64-bit range would change in get<std::int64_t>. 3000000000 is refused here, while -5
    // takes the signed branch.
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v > std::uint64_t(std::numeric_limits<int>::max())) {
            error = "integer " + j.dump() + " is out of range (" + std::to_string(std::numeric_limits<int>::min()) +
                    " to " + std::to_string(std::numeric_limits<int>::max()) + ")";
            return false;
        }
        out = int(v);
        return true;
    }
    if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            error = "integer " + j.dump() + " is out of range (" + std::to_string(std::numeric_limits<int>::min()) +
                    " to " + std::to_string(std::numeric_limits<int>::max()) + ")";
            return false;
        }
        out = int(v);
        return true;
    }
    // Reached by 1.0 as well: a number written with a fraction is stored as floating point, not as
    // an integer.
    error = "expected an integer";
    return false;
}

bool jsonToFloat(const json& j, float& out, std::string& error) {
    if (!j.is_number()) {
        error = "expected a number";
        return false;
    }
    double d = j.get<double>();
    // Checked as a double, before narrowing: 1e39 is refused because a float ends near 3.4e38.
    // Integers are accepted, and extra digits are rounded.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) {
        error = "number " + j.dump() + " does not fit a float";
        return false;
    }
    out = float(d);
    return true;
}

bool utf8Valid(std::string_view text) {
    std::size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        std::uint32_t cp = 0;
        // The lead byte gives the sequence length and the first bits. A stray continuation byte,
        // or 0xf8 and above, fits no pattern and fails.
        if ((c & 0xe0) == 0xc0) len = 2, cp = c & 0x1f;
        else if ((c & 0xf0) == 0xe0) len = 3, cp = c & 0x0f;
        else if ((c & 0xf8) == 0xf0) len = 4, cp = c & 0x07;
        else return false;
        // The text ends in the middle of a character.
        if (i + std::size_t(len) > n) return false;
        for (int k = 1; k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((d & 0xc0) != 0x80) return false;
            // Each following byte adds six bits: e2 82 ac builds 0x2, 0x82, then 0x20ac.
            cp = (cp << 6) | (d & 0x3f);
        }
        // Smallest code point that needs each length. The bytes c0 80 decode to 0, below 0x80, so
        // this overlong form is refused, as are surrogates and values past 0x10ffff.
        static const std::uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += std::size_t(len);
    }
    return true;
}

std::string dumpJson(const json& j, int indent) {
    // Invalid UTF-8 inside a string is written as the replacement character, where the default
    // handler would throw. A negative indent gives a single line.
    return j.dump(indent, ' ', false, json::error_handler_t::replace);
}

} // namespace dl
