/*
 * Answers advertising calls without showing any adverts. A rewarded video request builds a
 * full-screen card, freezes the game clock and gives the reward callback to a component on that
 * card. From then on the component's update drives the break: it counts real time, restores the
 * clock, destroys the card and runs the callback. The card reference kept by the service tells
 * whether a break is running. The remaining calls log, record a value or pass a configured address
 * to the link service.
 */
#include "platform/desktop/DesktopAdvertising.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/core/Log.h"
#include "engine/ui/Panel.h"
#include "engine/core/Reflection.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace dl {

// Runs one rewarded break on its card object: counts real time (the game's
// own clock stands still), keeps the game frozen, then pays.
class rewardedBreak : public Component {
public:
    std::string rewardTag;
    float length = DesktopAdvertising::kBreakSeconds;
    float elapsed = 0.0f;
    // The clock speed from just before the freeze, put back when the break ends.
    float previousTimeScale = 1.0f;
    std::function<void()> onCompleted;
    Ref<Text> countdown;
    Ref<Image> bar;

    void update() override {
        Engine& e = engine();
        // Whatever else touches the clock meanwhile (a pause, a panel), the
        // race stays frozen until the break is over.
        e.time().timeScale = 0.0f;
        // Scaled time stands at zero during the break, so counting it would never reach the end.
        elapsed += e.time().unscaledDeltaTime;
        if (auto* b = bar.get()) b->setFillAmount(elapsed / length);
        if (auto* t = countdown.get()) {
            // Rounds up so that the count shows the second in progress: with length 3, 0.5 elapsed
            // shows 3 and 1.0 shows 2. The small tolerance keeps a sum just short of 1.0 from
            // still showing 3.
            int left = std::max(0, int(std::ceil(length - elapsed - 1e-4f)));
            t->setText("Your reward in " + std::to_string(left));
        }
        // The same tolerance ends the break, so the count reaches 0 on the frame that finishes it.
        if (elapsed + 1e-4f < length) return;
        e.time().timeScale = previousTimeScale;
        log().info("GameEntry.Ad: rewarded break [{}] completed", rewardTag);
        // The callback is moved to a local first, so running it does not depend on this component
        // after destroy. Clearing the member means a further update would find nothing to pay.
        auto pay = std::move(onCompleted);
        onCompleted = nullptr;
        e.destroy(gameObject());
        // Runs last, with the clock restored and the card given up, so the reward code sees the
        // game as it was before the break.
        if (pay) pay();
    }
};

// Registers the plain values only; the callback and the widget references are left out.
DL_COMPONENT(rewardedBreak) {
    b.field("rewardTag", &rewardedBreak::rewardTag)
        .field("length", &rewardedBreak::length)
        .field("elapsed", &rewardedBreak::elapsed)
        .field("previousTimeScale", &rewardedBreak::previousTimeScale);
}

namespace {

// Offsets count from the top-left, as the UI lays out.
GameObject* uiChild(Engine& e, GameObject* parent, const char* name, Vec2 aMin, Vec2 aMax, Vec2 oMin, Vec2 oMax) {
    GameObject* o = e.createObject(name, parent);
    auto* r = o->addComponent<UIRect>();
    r->anchorMin = aMin;
    r->anchorMax = aMax;
    r->offsetMin = oMin;
    r->offsetMax = oMax;
    return o;
}

} // namespace

// A zero or negative length falls back to the default, because the progress bar divides by it.
DesktopAdvertising::DesktopAdvertising(Engine& engine, float breakSeconds)
    : engine_(engine), breakSeconds_(breakSeconds > 0.0f ? breakSeconds : kBreakSeconds) {}

DesktopAdvertising::~DesktopAdvertising() = default;

GameObject* DesktopAdvertising::breakCard() const { return card_.get(); }

bool DesktopAdvertising::rewardedVideoRunning() const {
    // The reference may still resolve while the card is being destroyed; such a break no longer
    // counts as running.
    GameObject* c = card_.get();
    return c && !c->isDestroying();
}

void DesktopAdvertising::showRewardedVideo(const std::string& rewardTag, std::function<void()> onCompleted) {
    log().info("GameEntry.Ad.ShowRewardedVideoAd [{}]", rewardTag);
    if (rewardedVideoRunning()) {
        // One break at a time; the second request is neither shown nor paid.
        log().info("GameEntry.Ad: a rewarded break is running; [{}] ignored", rewardTag);
        return;
    }
    Engine& e = engine_;
    GameObject* card = e.createObject("rewardedBreak");
    // The card carries the saved clock speed and the unpaid reward, so it has to outlive a scene
    // change.
    card->setKeepAcrossLoads(true);
    auto* rect = card->addComponent<UIRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    card->addComponent<Canvas>()->sortOrder = 100;
    auto* shade = card->addComponent<Panel>();
    shade->color = {0.05f, 0.04f, 0.03f, 0.88f};
    shade->raycastTarget = true; // swallows taps: nothing behind it can be pressed

    // Anchored across the full width at half height; offsets -130 to -60 make a strip 70 units
    // high above the middle.
    auto* title = uiChild(e, card, "title", {0, 0.5f}, {1, 0.5f}, {0, -130}, {0, -60})->addComponent<Text>();
    title->text = "Reward break";
    title->fontSize = 52;
    title->alignment = "center";
    title->verticalAlignment = "middle";
    title->bold = true;
    title->color = {1.0f, 0.85f, 0.2f, 1.0f};
    auto* count = uiChild(e, card, "countdown", {0, 0.5f}, {1, 0.5f}, {0, -45}, {0, 10})->addComponent<Text>();
    count->fontSize = 34;
    count->alignment = "center";
    count->verticalAlignment = "middle";
    // Anchored to the centre point, so the offsets alone give the size: 520 by 28.
    GameObject* barBack = uiChild(e, card, "barBack", {0.5f, 0.5f}, {0.5f, 0.5f}, {-260, 30}, {260, 58});
    barBack->addComponent<Panel>()->color = {0.2f, 0.18f, 0.16f, 1.0f};
    // Stretched over its parent with an inset of 3 on each side, which leaves a frame around the
    // 514 by 22 fill.
    auto* fill = uiChild(e, barBack, "bar", {0, 0}, {1, 1}, {3, 3}, {-3, -3})->addComponent<Image>();
    fill->color = {1.0f, 0.62f, 0.1f, 1.0f};
    fill->fillMethod = "horizontal";
    fill->fillAmount = 0.0f;

    auto* run = card->addComponent<rewardedBreak>();
    run->rewardTag = rewardTag;
    run->length = breakSeconds_;
    // Must be read before the clock is set to 0 below, or the break would restore a frozen game.
    // If the game was already paused, that 0 is rightly what comes back.
    run->previousTimeScale = e.time().timeScale;
    run->onCompleted = std::move(onCompleted);
    run->countdown = count;
    run->bar = fill;
    // Gives the card its text before the component's first update; a length of 2.5 starts at 3.
    count->text = "Your reward in " + std::to_string(int(std::ceil(breakSeconds_)));
    e.time().timeScale = 0.0f;
    card_ = card;
}

void DesktopAdvertising::showInterstitial() {
    ++interstitials_;
    log().info("GameEntry.Ad.ShowInterstitialAd [] (nothing is shown)");
}

// Opens the address stored under the given setting; the second argument serves only the log. With
// an empty address or no link service the call ends after a log line.
void DesktopAdvertising::openSetting(const char* key, const char* what) {
    std::string url = engine_.services().setting(key);
    auto* links = engine_.services().links.get();
    if (url.empty() || !links) {
        log().info("GameEntry.Ad.{} []: no address or link service", what);
        return;
    }
    log().info("GameEntry.Ad.{} [] -> {}", what, url);
    links->openUrl(url);
}

void DesktopAdvertising::openPrivacyPolicy() { openSetting(kPrivacyUrlSetting, "PrivacyPolicy"); }
void DesktopAdvertising::openMoreGames() { openSetting(kMoreGamesUrlSetting, "MoreWonderful"); }
void DesktopAdvertising::openCustomerService() { openSetting(kCustomerServiceSetting, "ContactCustomerService"); }

void DesktopAdvertising::showLoadingPanel(bool shown) {
    loadingPanel_ = shown;
    log().info("GameEntry.Antiaddiction.ShowLoadingPanel [{}]", shown ? "true" : "false");
}

void DesktopAdvertising::enableCanvasLog(bool enabled) {
    canvasLog_ = enabled;
    log().info("GameEntry.Antiaddiction.CanvasLogEnable [{}]", enabled ? "true" : "false");
}

} // namespace dl
