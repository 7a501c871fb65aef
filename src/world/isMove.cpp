/*
 * Animates a crossing vehicle whose rotateTire flag is raised from outside. awake records the
 * parking place and reads the vehicle's kind from object names. Each update first parks a vehicle
 * left behind, then silences the engine if the shared state is not idle, and last turns the
 * wheels. The first turning frame of a crossing also releases the oncoming partner.
 */
#include "world/isMove.h"

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Reflection.h"
#include "profile/RaceSharedState.h"
#include "race/RaceLinks.h"
#include "world/WorldLinks.h"
#include "world/oppositeCar.h"

namespace dl {

// Reads exactly four entries, so the array must hold that many; empty ones are skipped. With dt
// 0.02 a bike wheel turns 8 degrees, a car wheel 4.
void spinCrossingWheels(const Ref<GameObject>* wheels, bool bike, bool low, float dt) {
    const float a = (bike ? 400.0f : 200.0f) * dt;
    const Vec3 spin = (bike || low) ? Vec3(0.0f, 0.0f, a) : Vec3(a, 0.0f, 0.0f);
    for (int i = 0; i < 4; ++i)
        if (GameObject* w = wheels[i].get()) w->transform().rotate(spin);
}

void isMove::awake() {
    // Kept in local space, to match the setLocalPosition in park.
    Vec3 p = transform().localPosition();
    pos_x = p.x;
    pos_y = p.y;
    pos_z = p.z;
    GameObject* holder = gameObject()->parent();
    opposite = holder && world::contains(holder->name(), "opposite");
    // A partner set in the scene wins. Otherwise the holder's first child is taken, unless that is
    // this very vehicle, which must not become its own partner.
    if (opposite && !oppositeCarToMove && holder->childCount() > 0 && holder->child(0) != gameObject())
        oppositeCarToMove = holder->child(0);
    bike = world::contains(gameObject()->name(), "bike");
    low = world::contains(gameObject()->name(), "Low");
    sound_ = gameObject()->getComponent<AudioSource>();
}

void isMove::start() {
    if (!player) player = RaceLinks::shownRider(engine());
}

// Clearing spunOnce_ along with the wheels lets the next crossing set the partner off again.
void isMove::park() {
    transform().setLocalPosition(Vec3(pos_x, pos_y, pos_z));
    rotateTire = false;
    spunOnce_ = false;
    if (sound_) {
        sound_->pause();
        sound_->setEnabled(false);
    }
}

void isMove::update() {
    GameObject* p = player.get();
    // Vehicle at z 90, player at 100 gives -10 and parks it. This repeats every frame while it is
    // behind, and as park clears rotateTire, the wheel code below is not reached.
    if (p && transform().position().z - p->transform().position().z <= -kRecycleBehind) park();
    if (sound_ && sound_->enabled() && !engine().shared().get<EndlessmodeGraphicsShared>().idle()) {
        sound_->pause();
        sound_->setEnabled(false);
    }
    if (!rotateTire) return;
    const Ref<GameObject> wheels[4] = {WheelFL, wheelRL, wheelFR, wheelRR};
    spinCrossingWheels(wheels, bike, low, engine().time().deltaTime);
    if (!spunOnce_) {
        // Set before the partner is looked up, so the lookup happens once per crossing even if
        // there is no partner.
        spunOnce_ = true;
        if (opposite)
            if (GameObject* o = oppositeCarToMove.get())
                if (auto* car = o->getComponent<oppositeCar>()) car->translate = true;
    }
}

DL_COMPONENT(isMove) {
    b.field("player", &isMove::player)
        .field("pos_x", &isMove::pos_x)
        .field("pos_y", &isMove::pos_y)
        .field("pos_z", &isMove::pos_z)
        .field("rotateTire", &isMove::rotateTire)
        .field("WheelFL", &isMove::WheelFL)
        .field("wheelRL", &isMove::wheelRL)
        .field("wheelFR", &isMove::wheelFR)
        .field("wheelRR", &isMove::wheelRR)
        .field("opposite", &isMove::opposite)
        .field("oppositeCarToMove", &isMove::oppositeCarToMove)
        .field("bike", &isMove::bike)
        .field("low", &isMove::low)
        .op("park", &isMove::park);
}

} // namespace dl
