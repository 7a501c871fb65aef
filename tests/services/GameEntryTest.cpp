// The publisher component's desktop form: pages through the link service,
// interstitials that show nothing, the play-time panels, and rewards that
// are paid only by a completed break.
#include <gtest/gtest.h>

#include "app/GameFactory.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Services.h"
#include "platform/desktop/DesktopAdvertising.h"
#include "services/GameEntry.h"

namespace dl {
namespace {

// Keeps the addresses passed to openUrl and starts nothing. The other calls are not recorded, so a
// page opened by another route would show up as a missing entry in urls.
struct RecordingLinks : OsLinks {
    std::vector<std::string> urls;
    bool openUrl(const std::string& url) override {
        urls.push_back(url);
        return true;
    }
    bool composeMail(const std::string&, const std::string&, const std::string&) override { return true; }
    bool launchApp(const std::string&) override { return true; }
    bool openStorePage(const std::string&) override { return true; }
    void sendToBackground() override {}
    void keepScreenAwake(bool) override {}
};

// A complete game with its link service swapped for the recorder. The ad pointer is borrowed from
// the engine's services and is null if the advertising service is of another type.
struct Publisher {
    std::unique_ptr<Engine> engine;
    std::shared_ptr<RecordingLinks> links = std::make_shared<RecordingLinks>();
    DesktopAdvertising* ad = nullptr;
    Publisher() {
        GameSetup setup;
        setup.memoryProfile = true;
        std::string err;
        engine = createGame(setup, err);
        engine->services().links = links;
        ad = dynamic_cast<DesktopAdvertising*>(engine->services().advertising.get());
    }
};

TEST(GameEntry, PagesOpenAtOurOwnAddresses) {
    Publisher p;
    ASSERT_NE(p.ad, nullptr);
    auto& s = p.engine->services();
    AdComponent ad = GameEntry::Ad(*p.engine);
    ad.PrivacyPolicy({});
    ad.MoreWonderful({});
    ad.ContactCustomerService({});
    ASSERT_EQ(p.links->urls.size(), 3u);
    EXPECT_EQ(p.links->urls[0], s.setting(DesktopAdvertising::kPrivacyUrlSetting));
    EXPECT_EQ(p.links->urls[1], s.setting(DesktopAdvertising::kMoreGamesUrlSetting));
    EXPECT_EQ(p.links->urls[2], s.setting(DesktopAdvertising::kCustomerServiceSetting));
    // Without an address nothing is opened.
    s.settings.erase(DesktopAdvertising::kPrivacyUrlSetting);
    // With the setting erased the address is empty, so the count has to stay at the 3 from above.
    ad.PrivacyPolicy({});
    EXPECT_EQ(p.links->urls.size(), 3u);
}

TEST(GameEntry, InterstitialsAndThePlayTimePanelsShowNothing) {
    Publisher p;
    AdComponent ad = GameEntry::Ad(*p.engine);
    for (int i = 0; i < 3; ++i) ad.ShowInterstitialAd({});
    // The requests are counted even though nothing appears, which shows that the calls did reach
    // the service.
    EXPECT_EQ(p.ad->interstitialCount(), 3);
    EXPECT_FALSE(p.ad->rewardedVideoRunning());
    GameEntry::Antiaddiction(*p.engine).ShowLoadingPanel({false});
    GameEntry::Antiaddiction(*p.engine).CanvasLogEnable({false});
    EXPECT_FALSE(p.ad->loadingPanelShown());
    EXPECT_FALSE(p.ad->canvasLogEnabled());
}

TEST(GameEntry, ARewardTagNothingPaysShowsNoBreak) {
    Publisher p;
    AdComponent ad = GameEntry::Ad(*p.engine);
    // Two ways to have no reward: a tag that no reward is tied to, and no tag at all.
    ad.ShowRewardedVideoAd({std::string("FreeCar")});
    ad.ShowRewardedVideoAd({});
    EXPECT_FALSE(p.ad->rewardedVideoRunning());
    // A break sets the time scale to 0, so a scale of 1 confirms that none was started.
    EXPECT_EQ(p.engine->time().timeScale, 1.0f);
    // The tags that do pay must still be found, otherwise a lookup that refuses everything would
    // pass the checks above.
    for (const char* tag : {"SlowMotion", "Boost", "AddCoin"}) EXPECT_NE(AdComponent::rewardFor(tag), nullptr) << tag;
}

TEST(GameEntry, TheBreakCannotBeCutShortAndRestoresTheClock) {
    Publisher p;
    int paid = 0;
    // A scale other than 1 is needed here: a break that simply reset the clock to 1 at its end
    // would go unnoticed if the race had been at normal speed.
    p.engine->time().timeScale = 0.3f; // slow motion behind the break
    p.ad->showRewardedVideo("Boost", [&paid] { ++paid; });
    EXPECT_EQ(p.engine->time().timeScale, 0.0f);
    // Back key and taps do nothing to it; only its length ends it.
    for (int i = 0; i + 2 < int(DesktopAdvertising::kBreakSeconds * 60.0f); ++i) {
        // The key goes down on even frames and up on odd ones, so the break meets fresh presses
        // again and again rather than one long hold. For a break of N frames the loop runs N - 2
        // of them, stopping just short of the end.
        p.engine->input().setKey(Key::Escape, i % 2 == 0);
        p.engine->frame();
    }
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(p.ad->rewardedVideoRunning());
    // Four more frames make N + 2, past the end with a little slack for rounding. The break ends
    // although the time scale is 0, so its length cannot be measured in scaled game time.
    for (int i = 0; i < 4; ++i) p.engine->frame();
    EXPECT_EQ(paid, 1);
    EXPECT_FLOAT_EQ(p.engine->time().timeScale, 0.3f);
    EXPECT_FALSE(p.ad->rewardedVideoRunning());
}

} // namespace
} // namespace dl
