/*
 * Appends one JSON line per event to a file, moving the full file aside first when the new line
 * would take it past the limit. The file is opened anew for each event, so no handle stays open
 * between calls and a renamed file is not written to again.
 */
#include "platform/desktop/JsonLinesAnalytics.h"

#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace dl {

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file, std::uintmax_t maxBytes)
    : now([] { return std::int64_t(std::time(nullptr)); }), file_(std::move(file)), maxBytes_(maxBytes) {}

void JsonLinesAnalytics::logEvent(const std::string& name) {
    std::time_t t = std::time_t(now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    // dump() escapes the name, so no event text can break the line format.
    std::string line = nlohmann::json{{"time", stamp}, {"name", name}}.dump(-1, ' ', false,
                                                                               nlohmann::json::error_handler_t::replace) +
                       "\n";
    // On the first event there is no file yet: file_size sets ec and the size test is skipped. A
    // file that lands exactly on maxBytes_ is still appended to.
    std::error_code ec;
    auto size = std::filesystem::file_size(file_, ec);
    if (!ec && size + line.size() > maxBytes_) {
        std::filesystem::path old = file_;
        old += ".1";
        std::filesystem::rename(file_, old, ec);
        if (ec && !warned_) log().warn("analytics file {} cannot be rotated: {}", file_.string(), ec.message());
    }
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out << line;
    if (!out && !warned_) {
        warned_ = true;
        log().warn("analytics file {} cannot be written; events are dropped", file_.string());
    }
}

} // namespace dl
