#pragma once
#include <spdlog/spdlog.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace dl {

// The engine's log: stderr, and a file once the platform names one. It is
// also the library's default logger, so nothing logged reaches stdout.
spdlog::logger& log();
// Outside text made safe for one log line: control characters (a newline
// that would forge a line) and backslashes are written as escapes.
std::string escapeForLog(std::string_view text);
// The terminal shows `level` and above; the file also keeps the info lines
// (the run's header among them) whatever the terminal shows, unless `level`
// is "off". The file is appended to: it holds several runs, and rotateLog()
// keeps it from growing without end.
void setupLog(const std::string& level, const std::string& filePath);

// Before a run opens its log: when `filePath` has reached `maxBytes`, it
// becomes `filePath`.1, the .1 becomes .2, and so on; the oldest of `keep`
// old files is dropped. A file that cannot be moved is left as it is.
void rotateLog(const std::string& filePath, std::uintmax_t maxBytes = 256 * 1024, int keep = 3);

} // namespace dl
