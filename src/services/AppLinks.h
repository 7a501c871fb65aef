#pragma once
// The game's outside addresses: settings of our own (assets/settings.json),
// opened through the platform's link interface. A desktop has no installed
// apps to start or app store to show, so both become opening a web page.
#include <string>

namespace dl {

class Engine;

namespace setting {
inline const std::string storePageUrl = "storePageUrl";     // the game's own page (rate us)
inline const std::string packageId = "packageId";           // the game's package identifier
inline const std::string appPageUrl = "appPageUrl";         // page of another app: this + package id
inline const std::string helpPageUrl = "helpPageUrl";       // help and contact, when no mail address is set
inline const std::string developerPageUrl = "developerPageUrl";
inline const std::string sisterGameUrl = "sisterGameUrl";
inline const std::string facebookUrl = "facebookUrl";
inline const std::string youtubeUrl = "youtubeUrl";
inline const std::string gplusUrl = "gplusUrl";
inline const std::string twitterUrl = "twitterUrl";
} // namespace setting

class AppLinks {
public:
    // Opens the address held by a setting; false when unset or refused.
    static bool openSetting(Engine& engine, const std::string& key);
    // Starts the installed app; failing that its store page; failing that its
    // page: our own (storePageUrl) for the game's own id, else appPageUrl + id.
    // Ids are letters, digits, '.' and '_' only.
    static bool openApp(Engine& engine, const std::string& packageId);
    static bool validPackageId(const std::string& id);
};

} // namespace dl
