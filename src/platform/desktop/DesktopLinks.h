#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "engine/services/Services.h"

namespace dl {

// Links on a Linux desktop: addresses go to the desktop's opener (xdg-open)
// as one argument of an argument list, never through a shell. Only https and
// mailto addresses are handed on, and file addresses of the pages the game
// ships (an existing .html file right in the pages folder).
class DesktopLinks : public OsLinks {
public:
    // Starts a program with its arguments; false when it could not be started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // `opener` is the program given each address; `launcher` replaces the
    // real process start (tests).
    explicit DesktopLinks(std::string opener = "xdg-open", Launcher launcher = {});
    ~DesktopLinks() override;

    bool openUrl(const std::string& url) override;
    bool composeMail(const std::string& to, const std::string& subject, const std::string& body) override;
    bool launchApp(const std::string& packageId) override;
    bool openStorePage(const std::string& packageId) override;
    void sendToBackground() override;
    void keepScreenAwake(bool on) override;
    bool screenKeptAwake() const { return keepAwake_; }

    // An https address with a host and nothing a terminal or opener could
    // misread (no spaces, controls, quotes or backslashes), or a mailto address.
    static bool allowedAddress(const std::string& url);

    // The folder of the pages shipped with the game (absolute); file addresses
    // of the .html files directly in it may be opened. Unset: none may.
    void setPagesDir(const std::string& dir);
    const std::string& pagesDir() const { return pagesDir_; }
    // Whether `url` is the file address of an existing page in the pages folder.
    bool allowedPage(const std::string& url) const;
    // "file://" and the absolute path, percent-escaped but for '/'.
    static std::string fileUrl(const std::string& absolutePath);
    // Percent-escapes text for a mailto header value: everything but the
    // unreserved characters, spaces as %20 and line breaks as %0D%0A.
    static std::string mailEscape(const std::string& text);
    // A plain addr-spec we are willing to put in a mailto link.
    static bool plainMailAddress(const std::string& address);
    // "mailto:TO?subject=...&body=...", or "" when the address is not plain.
    static std::string mailtoLink(const std::string& to, const std::string& subject, const std::string& body);

    // Starts argv with posix_spawnp, searching PATH; the child is reaped later.
    static bool spawn(const std::vector<std::string>& argv, std::vector<pid_t>* children);

private:
    void reap();
    std::string opener_;
    std::string pagesDir_;
    Launcher launcher_;
    std::vector<pid_t> children_;
    bool keepAwake_ = false;
};

} // namespace dl
