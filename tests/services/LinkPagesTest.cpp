// The game's links open pages shipped with it, and nothing else on the disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameFactory.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Services.h"
#include "platform/desktop/DesktopAdvertising.h"
#include "platform/desktop/DesktopLinks.h"
#include "services/AppLinks.h"
#include "support/TestEngine.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

// Takes the place of the system's launcher and notes the address it is given. The returned
// function holds a pointer to this object, so Opened must outlive the DesktopLinks using it.
struct Opened {
    std::vector<std::string> urls;
    DesktopLinks::Launcher launcher() {
        return [this](const std::vector<std::string>& argv) {
            urls.push_back(argv.at(1));
            // Succeeds only for exactly two arguments, the program and one address, so an address
            // split into several arguments makes openUrl fail.
            return argv.size() == 2;
        };
    }
};

std::string pathOf(const std::string& fileUrl) {
    std::string out;
    for (std::size_t i = 7; i < fileUrl.size(); ++i) {
        if (fileUrl[i] == '%') {
            out += char(std::stoi(fileUrl.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += fileUrl[i];
        }
    }
    return out;
}

TEST(LinkPages, EveryLinkOfTheGameOpensAPageShippedWithIt) {
    GameSetup setup;
    setup.memoryProfile = true;
    std::string err;
    auto engine = createGame(setup, err);
    ASSERT_TRUE(engine) << err;
    Opened opened;
    auto links = std::make_shared<DesktopLinks>("xdg-open", opened.launcher());
    // Needed before any page can open: with no pages folder set, DesktopLinks refuses every file
    // address.
    links->setPagesDir(defaultAssetsDir() + "/pages");
    engine->services().links = links;
    const std::string keys[] = {setting::storePageUrl,
                                setting::developerPageUrl,
                                setting::sisterGameUrl,
                                setting::helpPageUrl,
                                setting::facebookUrl,
                                setting::youtubeUrl,
                                setting::gplusUrl,
                                setting::twitterUrl,
                                DesktopAdvertising::kPrivacyUrlSetting,
                                DesktopAdvertising::kMoreGamesUrlSetting,
                                DesktopAdvertising::kCustomerServiceSetting};
    for (const std::string& k : keys) {
        // Cleared for each key so that the single entry expected below can only come from this
        // key.
        opened.urls.clear();
        ASSERT_TRUE(AppLinks::openSetting(*engine, k)) << k << " = " << engine->services().setting(k);
        ASSERT_EQ(opened.urls.size(), 1u) << k;
        // rfind with position 0 is a starts-with test. The third slash means that the host part is
        // empty, the form pathOf relies on.
        ASSERT_EQ(opened.urls[0].rfind("file:///", 0), 0u) << k << ": " << opened.urls[0];
        EXPECT_TRUE(fs::is_regular_file(pathOf(opened.urls[0]))) << k << ": " << opened.urls[0];
    }
    // Rating the game opens its own page.
    opened.urls.clear();
    // The game's own package id leads to its store page setting instead of some other app's page.
    ASSERT_TRUE(AppLinks::openApp(*engine, engine->services().setting(setting::packageId)));
    ASSERT_EQ(opened.urls.size(), 1u);
    EXPECT_EQ(opened.urls[0], engine->services().setting(setting::storePageUrl));
    // Goes through all settings, not just the keys listed above, so a placeholder address left in
    // any of them is caught.
    for (const auto& [k, v] : engine->services().settings) EXPECT_EQ(v.find("example."), std::string::npos) << k;
}

TEST(LinkPages, OnlyPagesRightInThePagesFolderOpenAsFiles) {
    test::TempDir dir;
    dir.write("pages/help.html", "<p>help</p>");
    dir.write("pages/a b.html", "<p>spaced</p>");
    dir.write("pages/notes.txt", "not a page");
    dir.write("pages/sub/inner.html", "<p>deeper</p>");
    // This page really exists, so the cases that reach for it are refused because of where it lies
    // and not because it is missing.
    dir.write("outside.html", "<p>not ours</p>");
    fs::create_symlink(dir / "outside.html", dir / "pages/link.html");
    // The temporary folder may itself be reached through a symbolic link, so the addresses are
    // built from the resolved path.
    const std::string pages = fs::weakly_canonical(dir / "pages").string();
    struct Case {
        const char* label;
        std::string url;
        bool opened;
    };
    // Most rows differ from an accepted address in one respect. The file with a space opens only
    // in its escaped form. "%2E%2E%2F" becomes "../" once decoded, so the folder test has to look
    // at the decoded path, and "%00" would end a C string right after help.html.
    const Case cases[] = {
        {"a page", DesktopLinks::fileUrl(pages + "/help.html"), true},
        {"a page with an escaped space", DesktopLinks::fileUrl(pages + "/a b.html"), true},
        {"a raw space", "file://" + pages + "/a b.html", false},
        {"climbing out", DesktopLinks::fileUrl(pages + "/../outside.html"), false},
        {"climbing out, escaped", "file://" + pages + "/%2E%2E%2Foutside.html", false},
        {"a link out of the folder", DesktopLinks::fileUrl(pages + "/link.html"), false},
        {"not a page", DesktopLinks::fileUrl(pages + "/notes.txt"), false},
        {"a page in a sub-folder", DesktopLinks::fileUrl(pages + "/sub/inner.html"), false},
        {"a missing page", DesktopLinks::fileUrl(pages + "/missing.html"), false},
        {"a query", DesktopLinks::fileUrl(pages + "/help.html") + "?x=1", false},
        {"a fragment", DesktopLinks::fileUrl(pages + "/help.html") + "#top", false},
        {"a nul", "file://" + pages + "/help.html%00.txt", false},
        {"another host", "file://example.com" + pages + "/help.html", false},
        {"a file elsewhere", "file:///etc/passwd", false},
        {"a command", "file://" + pages + "/$(reboot).html", false},
    };
    for (const Case& c : cases) {
        Opened opened;
        DesktopLinks links("xdg-open", opened.launcher());
        links.setPagesDir((dir / "pages").string());
        EXPECT_EQ(links.openUrl(c.url), c.opened) << c.label << ": " << c.url;
        // A refusal must also mean that the launcher was never called, which the return value
        // alone would not show.
        EXPECT_EQ(opened.urls.size(), c.opened ? 1u : 0u) << c.label;
        if (c.opened) {
            // The accepted address is handed on exactly as given, with its escapes still in place.
            EXPECT_EQ(opened.urls[0], c.url) << c.label;
        }
    }
    // Without a pages folder no file opens at all.
    Opened opened;
    DesktopLinks links("xdg-open", opened.launcher());
    EXPECT_FALSE(links.openUrl(DesktopLinks::fileUrl(pages + "/help.html")));
}

// A setting that names a page is turned into a file address under the given folder, and a web
// address is left alone. A path climbing out of the folder is judged by its outcome: whatever the
// setting holds afterwards, the link service must not open it.
TEST(LinkPages, SettingsNamingAPageBecomeItsFileAddress) {
    test::TempDir dir;
    dir.write("pages/help.html", "<p>help</p>");
    auto engine = test::makeEngine();
    auto& s = engine->services().settings;
    s["help"] = "pages/help.html";
    s["web"] = "https://dustline.test/";
    s["sneaky"] = "pages/../../../etc/passwd";
    resolvePageSettings(*engine, dir.path().string());
    const std::string pages = fs::weakly_canonical(dir / "pages").string();
    EXPECT_EQ(s["help"], DesktopLinks::fileUrl(pages + "/help.html"));
    EXPECT_EQ(s["web"], "https://dustline.test/");
    Opened opened;
    DesktopLinks links("xdg-open", opened.launcher());
    links.setPagesDir((dir / "pages").string());
    EXPECT_TRUE(links.openUrl(s["help"]));
    EXPECT_FALSE(links.openUrl(s["sneaky"])) << s["sneaky"];
}

} // namespace
} // namespace dl
