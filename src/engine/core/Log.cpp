#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <filesystem>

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

void rotateLog(const std::string& filePath, std::uintmax_t maxBytes, int keep) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path current(filePath);
    const auto size = fs::file_size(current, ec);
    if (ec || size < maxBytes || keep < 1) return;
    auto old = [&](int n) { return fs::path(filePath + "." + std::to_string(n)); };
    fs::remove(old(keep), ec);
    for (int n = keep - 1; n >= 1; --n)
        if (fs::exists(old(n), ec)) fs::rename(old(n), old(n + 1), ec);
    fs::rename(current, old(1), ec);
}

void setupLog(const std::string& level, const std::string& filePath) {
    auto& lg = logger();
    const auto terminal = spdlog::level::from_str(level);
    const auto file = std::min(terminal, spdlog::level::info);
    if (!filePath.empty() && terminal != spdlog::level::off) {
        try {
            auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(filePath, false);
            sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
            sink->set_level(file);
            lg->sinks().push_back(sink);
        } catch (const std::exception& e) {
            lg->warn("cannot open log file {}: {}", filePath, e.what());
        }
    }
    for (auto& s : lg->sinks())
        if (dynamic_cast<spdlog::sinks::stderr_color_sink_mt*>(s.get())) s->set_level(terminal);
    lg->set_level(lg->sinks().size() > 1 ? file : terminal);
    lg->flush_on(spdlog::level::info);
}

} // namespace dl
