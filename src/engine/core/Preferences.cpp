/*
 * Turns an entry's kind into a word, with a fallback for values outside the enum.
 */
#include "engine/core/Preferences.h"

namespace dl {

const char* kindName(Preferences::Kind k) {
    switch (k) {
    case Preferences::Kind::Int:
        return "int";
    case Preferences::Kind::Float:
        return "float";
    case Preferences::Kind::String:
        return "string";
    }
    return "unknown";
}

} // namespace dl
