/*
 * Moves a crossing vehicle while translate is set and puts it back at its starting place once the
 * player is far enough past. awake records that place and the vehicle's kind, and update parks,
 * silences and moves it in that order. Nothing here sets translate to true; the start signal comes
 * from outside.
 */
#include "world/oppositeCar.h"

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"
#include "world/WorldLinks.h"
#include "world/isMove.h"

namespace dl {

void oppositeCar::awake() {
    // The local position is kept, so parking returns the car to its place under its parent even if
    // the parent has moved.
    Vec3 p = transform().localPosition();
    pos_x = p.x;
    pos_y = p.y;
    pos_z = p.z;
    bike = world::contains(gameObject()->name(), "bike");
    low = world::contains(gameObject()->name(), "Low");
    sound_ = gameObject()->getComponent<AudioSource>();
}

void oppositeCar::start() {
    if (!player) player = RaceLinks::shownRider(engine());
}

void oppositeCar::update() {
    GameObject* p = player.get();
    if (p && transform().position().z - p->transform().position().z <= -isMove::kRecycleBehind) {
        transform().setLocalPosition(Vec3(pos_x, pos_y, pos_z));
        translate = false;
        rotateTire = false;
        if (sound_) {
            sound_->pause();
            sound_->setEnabled(false);
        }
    }
    // Sound is also cut whenever the shared state is not idle. Disabling the source keeps this
    // from repeating every frame.
    if (sound_ && sound_->enabled() && !engine().shared().get<EndlessmodeGraphicsShared>().idle()) {
        sound_->pause();
        sound_->setEnabled(false);
    }
    if (!translate) return;
    // One fixed step per frame, whatever the frame took: with a 0.02 s fixed step that is 1.0 each
    // update.
    const float step = kCrossingSpeed * engine().time().fixedDeltaTime;
    if (bike || low) transform().translate(Vec3(step, 0.0f, 0.0f));
    else transform().translate(Vec3(0.0f, 0.0f, -step));
    const Ref<GameObject> wheels[4] = {WheelFL, wheelRL, wheelFR, wheelRR};
    spinCrossingWheels(wheels, bike, low, engine().time().deltaTime);
}

DL_COMPONENT(oppositeCar) {
    b.field("player", &oppositeCar::player)
        .field("pos_x", &oppositeCar::pos_x)
        .field("pos_y", &oppositeCar::pos_y)
        .field("pos_z", &oppositeCar::pos_z)
        .field("WheelFL", &oppositeCar::WheelFL)
        .field("wheelRL", &oppositeCar::wheelRL)
        .field("wheelFR", &oppositeCar::wheelFR)
        .field("wheelRR", &oppositeCar::wheelRR)
        .field("bike", &oppositeCar::bike)
        .field("low", &oppositeCar::low)
        .field("rotateTire", &oppositeCar::rotateTire)
        .field("translate", &oppositeCar::translate);
}

} // namespace dl
