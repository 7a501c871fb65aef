#pragma once
#include <spdlog/spdlog.h>

#include <string>

namespace dl {

// The engine's log: stderr, and a file once the platform names one.
spdlog::logger& log();
void setupLog(const std::string& level, const std::string& filePath);

} // namespace dl
