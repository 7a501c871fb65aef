/*
 * Resolves setting keys and package ids to pages or apps and opens them through the platform's
 * link service, returning false when there is no service or nothing could be opened.
 */
#include "services/AppLinks.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"

namespace dl {

bool AppLinks::openSetting(Engine& engine, const std::string& key) {
    OsLinks* links = engine.services().links.get();
    std::string url = engine.services().setting(key);
    if (!links || url.empty()) return false;
    return links->openUrl(url);
}

bool AppLinks::validPackageId(const std::string& id) {
    if (id.empty() || id.size() > 200) return false;
    // Explicit ranges keep out characters such as '/', '?' and '%', so the id can be appended to a
    // URL unescaped.
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'))
            return false;
    return true;
}

bool AppLinks::openApp(Engine& engine, const std::string& packageId) {
    OsLinks* links = engine.services().links.get();
    if (!links) return false;
    if (!validPackageId(packageId)) {
        log().warn("not opening the app '{}': not a package identifier", packageId);
        return false;
    }
    if (links->launchApp(packageId) || links->openStorePage(packageId)) return true;
    // The game's own id ends here, even when openSetting() returns false.
    if (packageId == engine.services().setting(setting::packageId)) return openSetting(engine, setting::storePageUrl);
    std::string base = engine.services().setting(setting::appPageUrl);
    return !base.empty() && links->openUrl(base + packageId);
}

} // namespace dl
