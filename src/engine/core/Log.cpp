/*
 * Keeps one logger that writes to stderr and, once setupLog() has opened it, to a file. A message
 * must pass the logger's own level and then that of each sink, so setupLog() sets both.
 * rotateLog() renames files by path and has to run before setupLog(), since an open descriptor
 * would follow the renamed file.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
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
    // The base class holds its mutex during this call. write() may accept only part of a line, so
    // the loop resumes at the first unwritten byte.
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
    // Nothing to do, as sink_it_() hands its bytes straight to write().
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

void rotateLog(const std::string& filePath, std::uintmax_t maxBytes, int keep) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path current(filePath);
    const auto size = fs::file_size(current, ec);
    if (ec || size < maxBytes || keep < 1) return;
    auto old = [&](int n) { return fs::path(filePath + "." + std::to_string(n)); };
    fs::remove(old(keep), ec);
    // Highest number first, so no rename lands on a file still waiting to move. With keep 3, .3 is
    // removed, .2 becomes .3, .1 becomes .2, then the current file becomes .1.
    for (int n = keep - 1; n >= 1; --n)
        if (fs::exists(old(n), ec)) fs::rename(old(n), old(n + 1), ec);
    fs::rename(current, old(1), ec);
}

std::string escapeForLog(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    static const char* hex = "0123456789abcdef";
    for (unsigned char c : text) {
        // Doubling the backslash keeps a literal \x0a in the text distinct from an escaped
        // newline. Bytes from 0x80 up pass unchanged, which keeps UTF-8 whole.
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
    const auto terminal = spdlog::level::from_str(level);
    // Lower levels are more verbose: warn on the terminal gives info in the file, debug gives
    // debug in both.
    const auto fileLevel = std::min(terminal, spdlog::level::info);
    if (!filePath.empty() && terminal != spdlog::level::off) {
        // Appended to: the file keeps the last few runs (rotateLog() bounds it).
        int fd = ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            auto file = std::make_shared<CloexecFileSink>(fd);
            file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
            file->set_level(fileLevel);
            lg->sinks().push_back(file);
        } else {
            lg->warn("cannot open log file {}: {}", escapeForLog(filePath), std::strerror(errno));
        }
    }
    for (auto& s : lg->sinks())
        if (dynamic_cast<spdlog::sinks::stderr_color_sink_mt*>(s.get())) s->set_level(terminal);
    // A second sink means a file is attached; the logger must then pass what the file wants, and
    // the stderr sink filters for itself.
    lg->set_level(lg->sinks().size() > 1 ? fileLevel : terminal);
    lg->flush_on(spdlog::level::info);
}

} // namespace dl
