#pragma once
#include <memory>

#include "engine/services/Services.h"

namespace dl {

class SdlWindow;

// The game's operating-system links in a window: sending the game to the
// background minimises the window and keeping the screen awake stops the
// screen saver; addresses, mail and apps go to the desktop links underneath.
class WindowLinks : public OsLinks {
  public:
    WindowLinks(SdlWindow& window, std::shared_ptr<OsLinks> inner)
        : window_(window), inner_(std::move(inner)) {}

    bool openUrl(const std::string& url) override { return inner_ && inner_->openUrl(url); }
    bool composeMail(const std::string& to, const std::string& subject, const std::string& body) override {
        return inner_ && inner_->composeMail(to, subject, body);
    }
    bool launchApp(const std::string& packageId) override { return inner_ && inner_->launchApp(packageId); }
    bool openStorePage(const std::string& packageId) override {
        return inner_ && inner_->openStorePage(packageId);
    }
    void sendToBackground() override;
    void keepScreenAwake(bool on) override;

  private:
    SdlWindow& window_;
    std::shared_ptr<OsLinks> inner_;
};

} // namespace dl
