#include "player/revivalCountdown.h"

#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/endlessmodeGraphics.h"

namespace dl {

void revivalCountdown::awake() {
    ring_ = gameObject()->getComponent<Image>();
    if (!gameOverMode) gameOverMode = engine().findObjectOfType<endlessmodeGraphics>(true);
}

void revivalCountdown::onEnable() {
    // The clock starts when the screen opens, not when it last closed.
    reset = true;
}

void revivalCountdown::revivalStart() { reset = true; }

void revivalCountdown::update() {
    Engine& e = engine();
    auto& race = e.shared().get<EndlessmodeGraphicsShared>();
    if (race.gameMode != game_mode::Revival) {
        reset = true;
        return;
    }
    auto& clock = e.shared().get<RevivalCountdownShared>();
    float now = float(e.time().realtimeSinceStartup);

    int helmets = e.prefs().getInt(key::helmets);
    if (helmets != shownHelmets_) {
        shownHelmets_ = helmets;
        if (Text* t = Helmets.get()) t->setText(helmets < 0 ? std::string("0X") : std::to_string(helmets) + "X");
    }
    if (reset) {
        clock.lastframetime = now;
        if (ring_) ring_->setFillAmount(0.0f);
        adder = 0.0f;
        reset = false;
    }
    clock.deltaTime = (now - clock.lastframetime) / kSeconds;
    clock.lastframetime = now;
    if (adder <= 1.0f) {
        adder = std::min(adder + clock.deltaTime, 1.0f);
        if (ring_) ring_->setFillAmount(adder);
    }
    if (adder >= 1.0f) {
        race.gameMode = game_mode::GameOver;
        if (endlessmodeGraphics* m = gameOverMode.get()) m->gameOverFtn();
        if (GameObject* parent = gameObject()->parent()) parent->setActive(false);
    }
}

DL_COMPONENT(revivalCountdown) {
    b.field("Helmets", &revivalCountdown::Helmets)
        .field("reset", &revivalCountdown::reset)
        .field("adder", &revivalCountdown::adder)
        .field("gameOverMode", &revivalCountdown::gameOverMode)
        .op("revivalStart", &revivalCountdown::revivalStart);
}

DL_SHARED_GROUP(RevivalCountdownShared, "revivalCountdown") {
    b.field("deltaTime", &RevivalCountdownShared::deltaTime).field("lastframetime", &RevivalCountdownShared::lastframetime);
}

} // namespace dl
