/*
 * Passes addresses to an external opener program once they match one of a few accepted forms.
 * openUrl first collects finished child processes, then tests the address as a web or mail address
 * or as one of the game's pages, and finally starts the opener through the supplied launcher or as
 * a process of its own. composeMail builds a mailto link and sends it through the same test.
 * Process ids are kept in children_, so later calls and the destructor can collect them without
 * waiting.
 */
#include "platform/desktop/DesktopLinks.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

extern char** environ;

namespace dl {

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Characters a URL may carry unescaped. The explicit ranges do not depend on the locale, as
// isalnum would.
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// The byte must be unsigned: 0xC3 gives the indexes 12 and 3 and so %C3, while a negative char
// would index before the table.
void percent(std::string& out, unsigned char c) {
    static const char* hex = "0123456789ABCDEF";
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 15];
}

bool safeUrlChar(unsigned char c) {
    // Printable ASCII without space, quotes, backslash, angle brackets or backtick.
    if (c <= 0x20 || c >= 0x7f) return false;
    return c != '"' && c != '\'' && c != '\\' && c != '<' && c != '>' && c != '`';
}

} // namespace

DesktopLinks::DesktopLinks(std::string opener, Launcher launcher)
    : opener_(std::move(opener)), launcher_(std::move(launcher)) {}

// Does not wait: an opener that is still running is left to run.
DesktopLinks::~DesktopLinks() { reap(); }

// Accepts https addresses with a host and restricted mailto links. The scheme is compared
// case-sensitively, so one in capitals is refused.
bool DesktopLinks::allowedAddress(const std::string& url) {
    for (unsigned char c : url)
        if (!safeUrlChar(c)) return false;
    if (startsWith(url, "https://")) {
        // A host must follow the scheme.
        std::size_t hostStart = 8;
        std::size_t hostEnd = url.find_first_of("/?#", hostStart);
        std::string host = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
        // A user part before '@' could show one name and lead to another host. Only the host
        // section is searched, so an '@' later in the path is allowed.
        if (host.empty() || host.find('@') != std::string::npos) return false;
        return true;
    }
    if (startsWith(url, "mailto:")) {
        // Only the mail the game writes: one plain address, then at most a
        // subject and a body. Any other header ("attach", "cc", "bcc") could
        // make the mail program send what the player never saw.
        std::size_t q = url.find('?');
        if (!plainMailAddress(url.substr(7, q == std::string::npos ? std::string::npos : q - 7))) return false;
        if (q == std::string::npos) return true;
        bool subject = false, body = false;
        std::size_t start = q + 1;
        // Takes one key=value part per turn. For "subject=Hi&body=Yo" the first turn marks the
        // subject, the second marks the body and finds no further '&', so the link is accepted. An
        // empty part, as after a trailing '&', has no '=' and is refused.
        for (;;) {
            std::size_t amp = url.find('&', start);
            std::string part = url.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
            std::size_t eq = part.find('=');
            std::string key = part.substr(0, eq);
            if (eq == std::string::npos) return false;
            // An unknown key also binds to the body flag here, but the next test returns before
            // the flag is set.
            bool& seen = key == "subject" ? subject : body;
            if ((key != "subject" && key != "body") || seen) return false;
            seen = true;
            if (amp == std::string::npos) return true;
            start = amp + 1;
        }
    }
    return false;
}

// The folder is stored in resolved form because allowedPage compares it as text. If resolving
// fails it stays empty, and then every page is refused. Trailing slashes go, as allowedPage adds
// its own.
void DesktopLinks::setPagesDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(dir, ec), ec);
    pagesDir_ = ec ? std::string() : p.string();
    while (pagesDir_.size() > 1 && pagesDir_.back() == '/') pagesDir_.pop_back();
}

std::string DesktopLinks::fileUrl(const std::string& absolutePath) {
    std::string out = "file://";
    out.reserve(out.size() + absolutePath.size() * 3);
    for (unsigned char c : absolutePath) {
        if (c == '/' || unreserved(c))
            out += char(c);
        else
            percent(out, c);
    }
    return out;
}

bool DesktopLinks::allowedPage(const std::string& url) const {
    if (pagesDir_.empty() || !startsWith(url, "file:///")) return false;
    for (unsigned char c : url)
        if (!safeUrlChar(c)) return false;
    // Undo the escapes; a page name is plain, so anything odd in it is refused.
    std::string path;
    // Starts at the third slash, the first character of the path itself.
    for (std::size_t i = 7; i < url.size(); ++i) {
        char c = url[i];
        if (c == '%') {
            // Both hex digits are checked first, so the conversion below cannot throw. "%41"
            // becomes 'A', and the index then skips the two digits.
            if (i + 2 >= url.size() || !std::isxdigit(static_cast<unsigned char>(url[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(url[i + 2])))
                return false;
            c = char(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            // A zero byte would cut the path short when it reaches the system as a C string.
            if (c == '\0') return false;
            i += 2;
        } else if (c == '?' || c == '#') {
            return false;
        }
        path += c;
    }
    // The comparison uses the decoded path, so an escaped slash or dot is judged as the character
    // it stands for. The added slash keeps a sibling folder whose name merely begins the same from
    // matching.
    const std::string prefix = pagesDir_ + "/";
    if (path.rfind(prefix, 0) != 0) return false;
    const std::string name = path.substr(prefix.size());
    // Six characters is the shortest name, one before ".html". Without a slash the page lies
    // directly in the folder, and the leading dot test refuses hidden files.
    if (name.size() < 6 || name.find('/') != std::string::npos || name.front() == '.' ||
        name.compare(name.size() - 5, 5, ".html") != 0)
        return false;
    // A missing file or a failed lookup gives another type and is refused too. symlink_status
    // looks at the final link itself, not at its target.
    std::error_code ec;
    // A link that is not a plain file (another folder, a device) is no page of ours.
    return std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::regular;
}

// Each kind of line end becomes %0D%0A, so "a\nb" and "a\r\nb" give the same text. '&' and '=' are
// escaped as well, which stops a subject or body from adding a header of its own.
std::string DesktopLinks::mailEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue; // the \n writes the pair
        if (c == '\n' || c == '\r') {
            out += "%0D%0A";
        } else if (unreserved(c)) {
            out += char(c);
        } else {
            percent(out, c);
        }
    }
    return out;
}

// Wants exactly one '@' with text on both sides, and a domain with a dot inside it but neither at
// its ends nor doubled. As '%' is refused, no escaped character can hide in the address.
bool DesktopLinks::plainMailAddress(const std::string& address) {
    auto at = address.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= address.size()) return false;
    if (address.find('@', at + 1) != std::string::npos) return false;
    for (std::size_t i = 0; i < address.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(address[i]);
        if (i == at) continue;
        // Underscore and plus are accepted only before the '@'.
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '-' || (i < at && (c == '_' || c == '+'));
        if (!ok) return false;
    }
    std::string domain = address.substr(at + 1);
    return domain.find('.') != std::string::npos && domain.front() != '.' && domain.back() != '.' &&
           domain.find("..") == std::string::npos;
}

// An empty result means the recipient was refused.
std::string DesktopLinks::mailtoLink(const std::string& to, const std::string& subject, const std::string& body) {
    if (!plainMailAddress(to)) return {};
    return "mailto:" + to + "?subject=" + mailEscape(subject) + "&body=" + mailEscape(body);
}

// Starts the program directly, found through PATH, with no shell in between, so characters in an
// argument keep their plain meaning.
bool DesktopLinks::spawn(const std::vector<std::string>& argv, std::vector<pid_t>* children) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers refer to the strings in argv, which outlive the call; the list itself must end
    // in a null pointer.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // The error comes back as the return value, not through errno.
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        log().warn("cannot start {}: {}", escapeForLog(argv[0]), std::strerror(rc));
        return false;
    }
    if (children) children->push_back(pid);
    return true;
}

void DesktopLinks::reap() {
    for (std::size_t i = 0; i < children_.size();) {
        int status = 0;
        pid_t r = waitpid(children_[i], &status, WNOHANG);
        // WNOHANG returns 0 for a child still running, which stays listed. ECHILD means there is
        // nothing left to collect, so the entry goes too.
        if (r == children_[i] || (r < 0 && errno == ECHILD)) {
            // The last entry fills the gap and the index stays put, so that entry is checked next:
            // with 10 finished, {10, 11, 12} becomes {12, 11}.
            children_[i] = children_.back();
            children_.pop_back();
        } else {
            ++i;
        }
    }
}

bool DesktopLinks::openUrl(const std::string& url) {
    // Collecting here keeps finished openers from piling up as zombies over a long session.
    reap();
    if (!allowedAddress(url) && !allowedPage(url)) {
        log().warn("refusing to open the address '{}': only https addresses, mail with a subject and a body and the "
                   "game's own pages are opened",
                   escapeForLog(url));
        return false;
    }
    std::vector<std::string> argv = {opener_, url};
    // With the built-in spawn, true means the opener was started, not that the page was shown.
    return launcher_ ? launcher_(argv) : spawn(argv, &children_);
}

bool DesktopLinks::composeMail(const std::string& to, const std::string& subject, const std::string& body) {
    std::string link = mailtoLink(to, subject, body);
    if (link.empty()) {
        log().warn("refusing to write to '{}': not a plain mail address", escapeForLog(to));
        return false;
    }
    return openUrl(link);
}

bool DesktopLinks::launchApp(const std::string& packageId) {
    log().info("no installed app '{}' can be started on this desktop", escapeForLog(packageId));
    return false;
}

bool DesktopLinks::openStorePage(const std::string& packageId) {
    log().info("no store page for '{}' on this desktop", escapeForLog(packageId));
    return false;
}

void DesktopLinks::sendToBackground() {}

void DesktopLinks::keepScreenAwake(bool on) { keepAwake_ = on; }

} // namespace dl
