#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/services/Services.h"

namespace dl {

// Analytics kept on this computer: one JSON object a line,
// {"time": "2026-12-24T20:15:03Z", "name": "5.1.03Play"}, appended to a file
// in the data directory. When the file would pass `maxBytes` it becomes
// FILE.1 (replacing an older one) and a new file starts. A write that fails
// is logged once and the event dropped; the game never waits on it.
class JsonLinesAnalytics : public Analytics {
public:
    JsonLinesAnalytics(std::filesystem::path file, std::uintmax_t maxBytes = 1024 * 1024);
    void logEvent(const std::string& name) override;

    // Seconds since 1970 UTC; tests fix it.
    std::function<std::int64_t()> now;

private:
    std::filesystem::path file_;
    std::uintmax_t maxBytes_;
    bool warned_ = false;
};

} // namespace dl
