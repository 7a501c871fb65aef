#pragma once
#include <spdlog/spdlog.h>

#include <string>
#include <string_view>

namespace dl {

// The engine's log: stderr, and a file once the platform names one. It is
// also the library's default logger, so nothing logged reaches stdout.
spdlog::logger& log();
// Outside text made safe for one log line: control characters (a newline
// that would forge a line) and backslashes are written as escapes.
std::string escapeForLog(std::string_view text);
void setupLog(const std::string& level, const std::string& filePath);

} // namespace dl
