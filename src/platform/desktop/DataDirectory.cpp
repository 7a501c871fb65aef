/*
 * Works out the per-user folders for the profile and for player-supplied files from the
 * environment, falling back to the home directory when an XDG variable is unset, empty or
 * relative. Only dataDirectory creates a folder; the others just compute a path.
 */
#include "platform/desktop/DataDirectory.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace dl {

namespace fs = std::filesystem;

namespace {

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // Covers a process started without HOME. The user may have no entry, and then the current
    // directory is the last resort.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

fs::path defaultDirectory() {
    // The XDG rules say a relative value is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "dustline";
    return fs::path(homeDirectory()) / ".local" / "share" / "dustline";
}

} // namespace

fs::path configDirectory() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "dustline";
    return fs::path(homeDirectory()) / ".config" / "dustline";
}

fs::path profileDirectoryPath(const std::optional<std::string>& overrideDir) {
    // An empty override counts as none given.
    return overrideDir && !overrideDir->empty() ? fs::path(*overrideDir) : defaultDirectory();
}

fs::path dataDirectory(const std::optional<std::string>& overrideDir) {
    fs::path dir = profileDirectoryPath(overrideDir);
    std::error_code ec;
    // With an error code this reports failure instead of throwing, and a folder that already
    // exists is no error.
    fs::create_directories(dir, ec);
    if (ec) log().error("cannot create the data folder {}: {}", dir.string(), ec.message());
    return dir;
}

} // namespace dl
