#pragma once
#include <map>
#include <memory>
#include <string>

namespace dl {

// Operating-system links. Addresses are data, never a command line.
class OsLinks {
public:
    virtual ~OsLinks() = default;
    virtual bool openUrl(const std::string& url) = 0;
    virtual bool composeMail(const std::string& to, const std::string& subject, const std::string& body) = 0;
    virtual bool launchApp(const std::string& packageId) = 0;
    virtual bool openStorePage(const std::string& packageId) = 0;
    virtual void sendToBackground() = 0;
    virtual void keepScreenAwake(bool on) = 0;
};

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void logEvent(const std::string& name) = 0;
};

// The game's window, as the settings change it. Headless runs have none.
class Display {
public:
    virtual ~Display() = default;
    // A window of width x height, or the whole screen (the size is then kept
    // for when the player leaves full screen).
    virtual void setWindowMode(int width, int height, bool fullscreen) = 0;
    virtual void setVsync(bool on) = 0;
    // At most this many frames drawn a second; the game still steps 60 times.
    virtual void setFrameCap(int framesPerSecond) = 0;
};

// The recordings of a game's runs, kept by the game: what a bug report
// gets. Runs that record nothing (replays, tests) have none.
class Recordings {
public:
    virtual ~Recordings() = default;
    // Copies the current race's recording (or the last one) with the log into
    // a new folder. `message` says where, or why nothing was saved.
    virtual bool saveForReport(std::string& message) = 0;
};

class Advertising;
class GameServices;
class LocalClock;
class Payments;

// Platform services of one running game. Any of them may be missing; game
// code then does nothing.
class Services {
public:
    std::shared_ptr<OsLinks> links;
    std::shared_ptr<Analytics> analytics;
    std::shared_ptr<Advertising> advertising;
    std::shared_ptr<GameServices> gameServices;
    std::shared_ptr<Payments> payments;
    std::shared_ptr<Display> display;
    // The local wall clock of the rewards; missing means the system's.
    std::shared_ptr<LocalClock> localClock;
    std::shared_ptr<Recordings> recordings;
    // Configuration that is not in the player profile: store page, support
    // address, identifiers. Read with setting(key) which yields "" when unset.
    std::map<std::string, std::string> settings;
    std::string setting(const std::string& key) const {
        auto it = settings.find(key);
        return it == settings.end() ? std::string() : it->second;
    }
};

} // namespace dl
