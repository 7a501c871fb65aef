/*
 * Turns an advertising call's argument list into bracketed text for logs.
 */
#include "engine/services/Advertising.h"

namespace dl {

std::string adArgsText(const AdArgs& args) {
    std::string out = "[";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // Strings go in unquoted and numbers through std::to_string, so "Boost" and 1.5f
                // give [Boost, 1.500000].
                if constexpr (std::is_same_v<V, std::string>) out += v;
                else if constexpr (std::is_same_v<V, bool>) out += v ? "true" : "false";
                else out += std::to_string(v);
            },
            args[i]);
    }
    return out + "]";
}

} // namespace dl
