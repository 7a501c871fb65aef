#pragma once
#include <optional>
#include <string>
#include <vector>

namespace dl {

// The player's persistent key/value store. Every entry keeps the kind it was
// written with; reading it as another kind yields that kind's default and
// leaves the entry untouched. Writes are visible to later reads at once;
// flush() commits them to storage.
class Preferences {
public:
    enum class Kind { Int, Float, String };
    struct Entry {
        std::string key;
        Kind kind = Kind::Int;
        int i = 0;
        float f = 0.0f;
        std::string s;
    };

    virtual ~Preferences() = default;

    virtual int getInt(const std::string& key) const = 0;
    virtual float getFloat(const std::string& key) const = 0;
    virtual std::string getString(const std::string& key) const = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual void setFloat(const std::string& key, float value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual bool hasKey(const std::string& key) const = 0;
    virtual void deleteKey(const std::string& key) = 0;
    // Commits every pending write in one transaction. Returns false (and logs)
    // when storage refused the write; the entries stay pending.
    virtual bool flush() = 0;
    // Every entry, sorted by key, for dumps and the developer overlay.
    virtual std::vector<Entry> entries() const = 0;
    virtual std::optional<Kind> kindOf(const std::string& key) const = 0;
    // Why the last flush failed, empty while writes reach storage; the engine
    // shows it on screen until a flush succeeds again.
    virtual const std::string& saveProblem() const {
        static const std::string none;
        return none;
    }
    // Flushes that failed since the store opened.
    virtual int flushFailures() const { return 0; }
};

const char* kindName(Preferences::Kind k);

} // namespace dl
