#include "engine/core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace dl {

namespace {

// The log file, opened close-on-exec so that a browser or mail program the
// game starts never inherits it.
class CloexecFileSink final : public spdlog::sinks::base_sink<std::mutex> {
  public:
    explicit CloexecFileSink(int fd) : fd_(fd) {}
    ~CloexecFileSink() override { ::close(fd_); }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t out;
        formatter_->format(msg, out);
        const char* p = out.data();
        std::size_t left = out.size();
        while (left > 0) {
            ssize_t n = ::write(fd_, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return; // a full disk costs log lines, never the game
            p += n;
            left -= std::size_t(n);
        }
    }
    void flush_() override {}

  private:
    int fd_;
};

std::shared_ptr<spdlog::logger>& logger() {
    static std::shared_ptr<spdlog::logger> l = [] {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto lg = std::make_shared<spdlog::logger>("dustline", sink);
        lg->set_level(spdlog::level::warn);
        lg->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        // Anything that logs through the library's own default logger lands here
        // too, on stderr and in the file; standard output stays for reports.
        spdlog::set_default_logger(lg);
        return lg;
    }();
    return l;
}

} // namespace

spdlog::logger& log() { return *logger(); }

std::string escapeForLog(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    static const char* hex = "0123456789abcdef";
    for (unsigned char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

void setupLog(const std::string& level, const std::string& filePath) {
    auto& lg = logger();
    if (!filePath.empty()) {
        int fd = ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            auto file = std::make_shared<CloexecFileSink>(fd);
            file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
            lg->sinks().push_back(file);
        } else {
            lg->warn("cannot open log file {}: {}", escapeForLog(filePath), std::strerror(errno));
        }
    }
    lg->set_level(spdlog::level::from_str(level));
    lg->flush_on(spdlog::level::warn);
}

} // namespace dl
