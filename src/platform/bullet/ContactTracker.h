#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace dl {

class BulletWorld;
class GameObject;
class PhysicsShape;
struct LifeCell;
struct Collision;

// Turns the touching collider pairs of each step into enter, stay and exit
// callbacks. Pairs are kept sorted by the colliders' creation order, so the
// callbacks come in the same order on every run.
//
// A collider that is disabled, deactivated or destroyed while callbacks are
// going out gets an exit for each pair it was touching (the event in flight
// still reaches every receiver first) and nothing more; its pairs that had
// not been reported yet in this step are dropped.
class ContactTracker {
public:
    explicit ContactTracker(BulletWorld& world);
    // Gathers the contacts of the last step and dispatches the changes.
    void run();

private:
    enum class Kind { Enter, Stay, Exit };
    struct Contact {
        std::uint64_t a = 0, b = 0; // collider uids, a < b
        PhysicsShape* sa = nullptr;
        PhysicsShape* sb = nullptr;
        Vec3 point{0.0f};
        Vec3 normal{0.0f};      // from b's side towards a's
        Vec3 relVelocity{0.0f}; // a's velocity minus b's at the point
        bool trigger = false;
        bool touching = false;  // already touching before this step
        bool delivered = false; // its enter or stay went out in this dispatch
        bool ended = false;
    };

    void gather();
    void diff();
    void deliver(Kind kind, const Contact& c);
    void deliverSide(Kind kind, const Contact& c, PhysicsShape* self, PhysicsShape* other, float sign);
    void callAll(GameObject* o, Kind kind, bool trigger, const Collision& collision,
                 const std::shared_ptr<LifeCell>& otherLife);
    bool gone(PhysicsShape* s);
    void endContactsOf(PhysicsShape* s);

    BulletWorld& world_;
    std::vector<Contact> current_; // touching pairs, sorted
    std::vector<Contact> next_;
    std::vector<Contact> exits_;
};

} // namespace dl
