/*
 * Keeps a helicopter a fixed distance ahead of the bike and sways it from side to side. Two
 * delayed calls drive it: rand picks a new sideways speed, and resetBool raises the shared
 * heliMove flag or counts off a revive pause. The flags check and resetOnce allow one pending call
 * of each kind, and the callbacks set them again.
 */
#include "world/heliControls.h"

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/core/Reflection.h"
#include "profile/ProfileKeys.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"

namespace dl {

void heliControls::awake() {
    counter = 0;
    resetOnce = true;
    check = true;
    HeliControlsShared& h = engine().shared().get<HeliControlsShared>();
    // These flags live in shared state rather than in this object, so they are cleared here for a
    // new run.
    h.heliMove = false;
    h.revive = false;
    engine().time().timeScale = 1.0f;
    rotor_ = gameObject()->getComponent<AudioSource>();
}

void heliControls::start() {
    if (!playerBike) playerBike = RaceLinks::bike(engine());
    if (rotor_ && engine().prefs().getInt(key::SoundOff) == 0) rotor_->play();
}

void heliControls::update() {
    SharedState& s = engine().shared();
    const bool flying = s.get<EndlessmodeGraphicsShared>().idle() && s.get<HandleArrowShared>().start &&
                        s.get<TiltControlShared>().startTiltAfterCam;
    // Outside active play the rotor sound pauses and the position is left alone; the sound resumes
    // below.
    if (!flying) {
        if (rotor_ && rotor_->isPlaying()) rotor_->pause();
        return;
    }
    if (rotor_ && !rotor_->isPlaying() && engine().prefs().getInt(key::SoundOff) == 0) rotor_->play();
    GameObject* bike = playerBike.get();
    if (!bike) return;
    Vec3 p = transform().position();
    transform().setPosition(Vec3(p.x, p.y, bike->transform().position().z + kAhead));
    if (resetOnce) {
        invoke("resetBool", kFirePeriod);
        resetOnce = false;
    }
    if (check) {
        invoke("rand", 1.0f);
        check = false;
    }
    // Uses up the hit flag and skips the sway for this one frame, while the forward move above
    // still applies.
    if (rocketHit_.get(engine())) {
        rocketHit_.set(engine(), false);
        return;
    }
    p = transform().position();
    // Puts x back inside the limits before the sway is added, so 1.2 becomes 1.25 and 4.3 becomes
    // 4.1.
    if (p.x <= 1.2f) p.x = 1.25f;
    else if (p.x >= 4.25f) p.x = 4.1f;
    // At a val of 0.1 and a frame of 0.02 s the helicopter moves 0.04 sideways.
    p.x += val * engine().time().deltaTime * 20.0f;
    transform().setPosition(p);
}

void heliControls::rand() {
    // The sign changes on each call, so the drift alternates between the two sides at random
    // speeds.
    val = val < 0.0f ? engine().random().range(0.02f, 0.1f) : engine().random().range(-0.1f, 0.0f);
    check = true;
}

void heliControls::resetBool() {
    HeliControlsShared& h = engine().shared().get<HeliControlsShared>();
    if (h.revive) {
        counter += 1;
        // The third call during a revive ends it, and heliMove is raised again no sooner than the
        // call after that.
        if (counter > 2) {
            h.revive = false;
            h.heliMove = false;
            counter = 0;
        }
    } else {
        h.heliMove = true;
    }
    resetOnce = true;
}

DL_COMPONENT(heliControls) {
    b.field("playerBike", &heliControls::playerBike)
        .field("val", &heliControls::val)
        .field("check", &heliControls::check)
        .field("counter", &heliControls::counter)
        .field("resetOnce", &heliControls::resetOnce)
        .op("resetBool", &heliControls::resetBool)
        .op("rand", &heliControls::rand);
}

DL_SHARED_GROUP(HeliControlsShared, "heliControls") {
    b.field("heliMove", &HeliControlsShared::heliMove).field("revive", &HeliControlsShared::revive);
}

} // namespace dl
