#include "player/playerHealthBar.h"

#include <cmath>

#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "player/Reach.h"
#include "player/heavyBikeTurns.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"

namespace dl {

namespace {

constexpr float kFinishTable[20] = {0.0f,   -300.0f, -250.0f, -200.0f, -150.0f, -100.0f, -50.0f,
                                    -410.0f, 200.0f, 250.0f,  300.0f,  350.0f,  450.0f,  550.0f,
                                    650.0f, 750.0f,  750.0f,  750.0f,  800.0f,  800.0f};

// Nearest integer, halves to the even neighbour.
int roundEven(float v) { return clampToInt(std::nearbyint(v)); }

} // namespace

heavyBikeTurns* playerHealthBar::bike() const {
    return reach::typed<heavyBikeTurns>(heavyBikeTurnsScript.get(), "heavyBikeTurns");
}

float playerHealthBar::finishZ(int level) {
    if (level < 0 || level >= 20) return 0.0f;
    return kFinishTable[level];
}

int playerHealthBar::healthFor(int hits, bool dead, bool levelClear, int current) {
    if (dead) return 0;
    if (levelClear) return current;
    if (hits <= 0) return 3;
    if (hits == 1) return 2;
    if (hits == 2) return 1;
    return 0;
}

float playerHealthBar::GetTargetPosition() { return finishZ(engine().prefs().getInt(key::levels)); }

void playerHealthBar::start() {
    ramp = false;
    jump = false;
    tempHealth = 4;
    levelClearLoc = GetTargetPosition();
    if (GameObject* marker = levelClearTransform.get())
        marker->transform().setPosition(Vec3(kMarkerX, kMarkerY, levelClearLoc));

    GameObject* bike = target.get();
    if (!bike) {
        bike = engine().findWithTag("Player");
        if (bike) bike = bike->root();
    }
    if (bike && !heavyBikeTurnsScript) heavyBikeTurnsScript = bike->root()->getComponentByName("heavyBikeTurns");
    if (heavyBikeTurns* h = this->bike(); h && h->player) target = h->player.get();
    else if (bike) target = bike;
    // The bike names the body whose speed is its speed; else its own.
    if (heavyBikeTurns* h = this->bike()) {
        GameObject* carrier = h->parent.get();
        if (carrier) body_ = carrier->getComponent<Rigidbody>();
        if (!body_) body_ = h->gameObject()->getComponent<Rigidbody>();
    } else if (bike) {
        body_ = bike->root()->getComponent<Rigidbody>();
    }
    if (GameObject* t = target.get()) {
        const std::string& n = t->name();
        if (n.find("Fat") != std::string::npos) bikeNo = 0;
        else if (n.find("Player") != std::string::npos) bikeNo = 1;
    }
    invokeRepeating("UpdateDistance", 1.0f, 0.1f);
}

void playerHealthBar::SetHealthVal(int health) {
    if (health == tempHealth) return;
    tempHealth = health;
    if (Slider* s = healthSlider.get()) s->setValue(float(health));
}

void playerHealthBar::update() {
    SharedState& shared = engine().shared();
    gameOver = shared.get<EndlessmodeGraphicsShared>().gameMode;
    if (heavyBikeTurns* h = bike()) {
        counter = h->counter;
        ramp = h->flyoverStart;
        jump = h->isJumping;
    }
    const RiderShared& rider = bikeNo == 1 ? static_cast<const RiderShared&>(shared.get<HeavyBikeTurnControlsShared>())
                                           : static_cast<const RiderShared&>(shared.get<TurnLevelcontrolsShared>());
    levelClear = rider.levelClear;
    playerDeath = rider.isdead;
    if (levelClear) {
        gameObject()->setActive(false);
        return;
    }
    SetHealthVal(healthFor(counter, playerDeath, levelClear, tempHealth));

    if (Slider* s = healthSlider.get()) {
        if (gameOver == game_mode::GameOver || levelClear || ramp || jump) s->setEnabled(false);
        else if (gameOver == game_mode::Idle) s->setEnabled(true);
    }

    if (GameObject* r = target.get()) {
        distance = float(roundEven(levelClearLoc - r->transform().position().z));
        shared.get<PlayerHealthBarShared>().Remainingdistance = distance;
    }
    // Without a body (a bike that is not simulated) the drive's own figure stands in.
    Rigidbody* body = body_.get();
    float unitsPerSecond = body ? body->speed() : shared.get<HeavyBikeTurnsShared>().speed_now;
    speed = float(roundEven(unitsPerSecond * kSpeedToKmh));

    if (GameObject* frame = barLineGameObject.get()) {
        int view = shared.get<PhycamViewsShared>().counter;
        bool shown = !ramp && !levelClear && counter != 3 && view != 11 && view != 12;
        if (frame->activeSelf() != shown) frame->setActive(shown);
    }
}

void playerHealthBar::UpdateDistance() {
    int d = clampToInt(distance);
    int s = clampToInt(speed);
    if (d != lastShownDistance_) {
        lastShownDistance_ = d;
        distanceRemained = std::to_string(d) + " m";
        if (Text* t = distanceText.get()) t->setText(distanceRemained);
    }
    if (s != lastShownSpeed_) {
        lastShownSpeed_ = s;
        if (Text* t = speedText.get()) t->setText(std::to_string(s) + "Km/h");
    }
}

DL_COMPONENT(playerHealthBar) {
    b.field("target", &playerHealthBar::target)
        .field("heavyBikeTurnsScript", &playerHealthBar::heavyBikeTurnsScript)
        .field("healthSlider", &playerHealthBar::healthSlider)
        .field("tempHealth", &playerHealthBar::tempHealth)
        .field("barLineGameObject", &playerHealthBar::barLineGameObject)
        .field("speedText", &playerHealthBar::speedText)
        .field("distanceText", &playerHealthBar::distanceText)
        .field("levelClearTransform", &playerHealthBar::levelClearTransform)
        .field("levelClearLoc", &playerHealthBar::levelClearLoc)
        .field("distance", &playerHealthBar::distance)
        .field("speed", &playerHealthBar::speed)
        .field("distanceRemained", &playerHealthBar::distanceRemained)
        .field("counter", &playerHealthBar::counter)
        .field("ramp", &playerHealthBar::ramp)
        .field("jump", &playerHealthBar::jump)
        .field("levelClear", &playerHealthBar::levelClear)
        .field("playerDeath", &playerHealthBar::playerDeath)
        .field("gameOver", &playerHealthBar::gameOver)
        .field("bikeNo", &playerHealthBar::bikeNo)
        .op("SetHealthVal", &playerHealthBar::SetHealthVal)
        .op("UpdateDistance", &playerHealthBar::UpdateDistance)
        .op("GetTargetPosition", &playerHealthBar::GetTargetPosition);
}

} // namespace dl
