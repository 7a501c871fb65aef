/*
 * Holds typed entries in a sorted map and nothing else. Getters go through find(), which checks
 * the kind, and setters through slot(), which creates or resets the entry before the one matching
 * value is stored. hasKey(), deleteKey() and kindOf() look at the key alone.
 */
#include "engine/core/MemoryPreferences.h"

namespace dl {

// A missing key and a key of another kind both give null, which the getters turn into 0 or an
// empty string.
const Preferences::Entry* MemoryPreferences::find(const std::string& key, Kind kind) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.kind != kind) return nullptr;
    return &it->second;
}

Preferences::Entry& MemoryPreferences::slot(const std::string& key, Kind kind) {
    auto [it, inserted] = entries_.try_emplace(key);
    Entry& e = it->second;
    if (inserted) e.key = key;
    // A write replaces the entry whole, kind included.
    e.kind = kind;
    // Clearing all three values leaves nothing stale behind when a key changes kind, say from
    // string to int.
    e.i = 0;
    e.f = 0.0f;
    e.s.clear();
    return e;
}

int MemoryPreferences::getInt(const std::string& key) const {
    const Entry* e = find(key, Kind::Int);
    return e ? e->i : 0;
}

float MemoryPreferences::getFloat(const std::string& key) const {
    const Entry* e = find(key, Kind::Float);
    return e ? e->f : 0.0f;
}

std::string MemoryPreferences::getString(const std::string& key) const {
    const Entry* e = find(key, Kind::String);
    return e ? e->s : std::string();
}

void MemoryPreferences::setInt(const std::string& key, int value) {
    slot(key, Kind::Int).i = value;
}

void MemoryPreferences::setFloat(const std::string& key, float value) {
    slot(key, Kind::Float).f = value;
}

void MemoryPreferences::setString(const std::string& key, const std::string& value) {
    slot(key, Kind::String).s = value;
}

bool MemoryPreferences::hasKey(const std::string& key) const {
    return entries_.find(key) != entries_.end();
}

void MemoryPreferences::deleteKey(const std::string& key) {
    auto it = entries_.find(key);
    if (it != entries_.end()) entries_.erase(it);
}

bool MemoryPreferences::flush() {
    // Writes are already in the map, so a flush only counts and succeeds.
    ++flushCount_;
    return true;
}

std::vector<Preferences::Entry> MemoryPreferences::entries() const {
    std::vector<Entry> out;
    out.reserve(entries_.size());
    // Map order gives the key-sorted result the interface promises.
    for (const auto& [key, e] : entries_)
        out.push_back(e);
    return out;
}

std::optional<Preferences::Kind> MemoryPreferences::kindOf(const std::string& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second.kind;
}

} // namespace dl
