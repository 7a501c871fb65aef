#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace dl {

static std::shared_ptr<spdlog::logger>& logger() {
    static std::shared_ptr<spdlog::logger> l = [] {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto lg = std::make_shared<spdlog::logger>("dustline", sink);
        lg->set_level(spdlog::level::warn);
        lg->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        return lg;
    }();
    return l;
}

spdlog::logger& log() { return *logger(); }

void setupLog(const std::string& level, const std::string& filePath) {
    auto& lg = logger();
    if (!filePath.empty()) {
        try {
            auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(filePath, true);
            file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
            lg->sinks().push_back(file);
        } catch (const std::exception& e) {
            lg->warn("cannot open log file {}: {}", filePath, e.what());
        }
    }
    lg->set_level(spdlog::level::from_str(level));
    lg->flush_on(spdlog::level::warn);
}

} // namespace dl
