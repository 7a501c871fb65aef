#pragma once
#include "engine/core/Preferences.h"

#include <map>

namespace dl {

// Preferences that live only as long as the object: for tests of logic that
// does not care where the profile is stored.
class MemoryPreferences : public Preferences {
  public:
    int getInt(const std::string& key) const override;
    float getFloat(const std::string& key) const override;
    std::string getString(const std::string& key) const override;
    void setInt(const std::string& key, int value) override;
    void setFloat(const std::string& key, float value) override;
    void setString(const std::string& key, const std::string& value) override;
    bool hasKey(const std::string& key) const override;
    void deleteKey(const std::string& key) override;
    bool flush() override;
    std::vector<Entry> entries() const override;
    std::optional<Kind> kindOf(const std::string& key) const override;

    // How often flush() was called, so tests can check that a grant commits.
    int flushCount() const { return flushCount_; }

  private:
    const Entry* find(const std::string& key, Kind kind) const;
    Entry& slot(const std::string& key, Kind kind);

    std::map<std::string, Entry, std::less<>> entries_;
    int flushCount_ = 0;
};

} // namespace dl
