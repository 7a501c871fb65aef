/*
 * Reduces Bullet's contact manifolds to one record per collider pair, compares them with the
 * previous list and calls the collision and trigger callbacks. gather() fills next_, diff() merges
 * it against current_ and swaps the two, then run() sends exits before enters and stays. The merge
 * depends on both lists being sorted by uid pair. Callbacks may disable or destroy things midway,
 * so liveness is tested again between deliveries, and pairs are marked as ended rather than erased
 * while the loops run.
 */
#include "platform/bullet/ContactTracker.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "platform/bullet/BulletMath.h"
#include "platform/bullet/BulletWorld.h"
#include "platform/bullet/FilteredDispatcher.h"
#include "platform/bullet/PhysicsBody.h"
#include "platform/bullet/PhysicsShape.h"

namespace dl {

namespace {

// Solid pairs count as touching this close; triggers need a real overlap.
constexpr float kContactOffset = 0.01f;

// Uses the velocities from before the step, because the solver may since have changed the body's
// own. Spin adds w x r: w = (0,0,2) with r = (1,0,0) adds (0,2,0). A shape without a body counts
// as at rest.
Vec3 pointVelocity(const PhysicsShape* s, const btVector3& p) {
    const PhysicsBody* b = s->body;
    if (!b) return Vec3(0.0f);
    btVector3 r = p - b->body->getCenterOfMassPosition();
    return toVec3(b->stepLinear + b->stepAngular.cross(r));
}

// The ref is tested before gameObject(), which follows the raw collider pointer and must not run
// once the collider is dead.
bool quiet(const PhysicsShape* s) {
    return s->retired || s->silenced || !s->ref || s->gameObject()->isDestroying();
}

bool before(std::uint64_t a0, std::uint64_t b0, std::uint64_t a1, std::uint64_t b1) {
    return a0 != a1 ? a0 < a1 : b0 < b1;
}

} // namespace

ContactTracker::ContactTracker(BulletWorld& world) : world_(world) {
    current_.reserve(256);
    next_.reserve(256);
    exits_.reserve(64);
}

void ContactTracker::gather() {
    next_.clear();
    btDispatcher& d = world_.dispatcher();
    int manifolds = d.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            PhysicsShape* sa = world_.shapeAt(oa, pt.m_index0);
            PhysicsShape* sb = world_.shapeAt(ob, pt.m_index1);
            if (!sa || !sb || sa == sb || quiet(sa) || quiet(sb)) continue;
            bool trigger = sa->trigger || sb->trigger;
            // A positive distance is a gap: at 0.005 a solid pair still counts, a trigger pair
            // does not.
            if (pt.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
            if (!sa->body && !sb->body) continue; // only pairs with a body are reported
            if (sa->body == sb->body) continue;
            if (!world_.shapesCollide(*sa, *sb)) continue;
            btVector3 p = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
            Contact c;
            c.point = toVec3(p);
            c.normal = toVec3(pt.m_normalWorldOnB); // from B towards A
            c.relVelocity = pointVelocity(sa, p) - pointVelocity(sb, p);
            // The lower uid becomes a, so a pair has the same key whichever way round Bullet lists
            // it. Normal and relative velocity depend on the order, so they flip too.
            if (sa->uid > sb->uid) {
                std::swap(sa, sb);
                c.normal = -c.normal;
                c.relVelocity = -c.relVelocity;
            }
            c.a = sa->uid;
            c.b = sb->uid;
            c.sa = sa;
            c.sb = sb;
            c.trigger = trigger;
            next_.push_back(c);
        }
    }
    // std::unique drops only neighbours, so the sort must come first. Being stable, it keeps each
    // pair's first gathered point, which supplies the reported position, normal and velocity.
    std::stable_sort(next_.begin(), next_.end(),
                     [](const Contact& x, const Contact& y) { return before(x.a, x.b, y.a, y.b); });
    next_.erase(std::unique(next_.begin(), next_.end(),
                            [](const Contact& x, const Contact& y) { return x.a == y.a && x.b == y.b; }),
                next_.end());
}

// Walks both sorted lists in step. With current (1,2), (1,4) and next (1,4), (2,3), pair (1,2)
// goes to exits_, (1,4) is marked touching and (2,3) stays new.
void ContactTracker::diff() {
    exits_.clear();
    std::size_t i = 0, j = 0;
    while (i < current_.size() || j < next_.size()) {
        if (j == next_.size() || (i < current_.size() && before(current_[i].a, current_[i].b, next_[j].a, next_[j].b))) {
            exits_.push_back(current_[i++]);
        } else if (i == current_.size() || before(next_[j].a, next_[j].b, current_[i].a, current_[i].b)) {
            next_[j++].touching = false;
        } else {
            // A collider that turned from solid to trigger (or back) starts over.
            if (current_[i].trigger != next_[j].trigger) {
                exits_.push_back(current_[i]);
                next_[j].touching = false;
            } else {
                next_[j].touching = true;
            }
            ++i;
            ++j;
        }
    }
    current_.swap(next_);
}

// Unlike quiet(), this also counts a collider that is merely disabled or inactive.
bool ContactTracker::gone(PhysicsShape* s) {
    if (s->retired || s->silenced) return true;
    Collider* c = s->ref.get();
    return !c || c->gameObject()->isDestroying() || !c->isActiveAndEnabled();
}

void ContactTracker::endContactsOf(PhysicsShape* s) {
    // Keeps it out of later steps too, until its object is gone.
    s->silenced = true;
    for (std::size_t k = 0; k < current_.size(); ++k) {
        Contact& c = current_[k];
        if (c.ended || (c.sa != s && c.sb != s)) continue;
        // Set before the callbacks run, so that no nested or later pass sends this pair a second
        // exit.
        c.ended = true;
        if (c.delivered || c.touching) deliver(Kind::Exit, c);
    }
}

void ContactTracker::run() {
    gather();
    diff();
    for (std::size_t k = 0; k < exits_.size(); ++k) deliver(Kind::Exit, exits_[k]);
    for (std::size_t k = 0; k < current_.size(); ++k) {
        if (current_[k].ended) continue;
        if (gone(current_[k].sa)) endContactsOf(current_[k].sa);
        if (gone(current_[k].sb)) endContactsOf(current_[k].sb);
        // Either call above may have ended this very pair, which must then get no enter or stay.
        if (current_[k].ended) continue;
        current_[k].delivered = true;
        deliver(current_[k].touching ? Kind::Stay : Kind::Enter, current_[k]);
    }
    // Colliders that went away during the last callbacks.
    for (std::size_t k = 0; k < current_.size(); ++k) {
        if (current_[k].ended) continue;
        if (gone(current_[k].sa)) endContactsOf(current_[k].sa);
        if (!current_[k].ended && gone(current_[k].sb)) endContactsOf(current_[k].sb);
    }
    // Ended pairs have had any exit they were due; left in the list, they would get another from
    // the next diff().
    current_.erase(std::remove_if(current_.begin(), current_.end(), [](const Contact& c) { return c.ended; }),
                   current_.end());
    for (auto& c : current_) c.delivered = false;
    exits_.clear();
}

void ContactTracker::deliver(Kind kind, const Contact& c) {
    deliverSide(kind, c, c.sa, c.sb, 1.0f);
    deliverSide(kind, c, c.sb, c.sa, -1.0f);
}

void ContactTracker::deliverSide(Kind kind, const Contact& c, PhysicsShape* self, PhysicsShape* other, float sign) {
    Collider* me = self->ref.get();
    Collider* them = other->ref.get();
    if (!me || !them) return;
    Collision col;
    col.collider = them;
    col.gameObject = them->gameObject();
    col.rigidbody = other->rigidbody.get();
    col.point = c.point;
    col.normal = c.normal * sign;
    col.relativeVelocity = c.relVelocity * sign;
    // Shared ownership of the cell lets callAll() notice that the other collider has died, even
    // after the collider itself is freed; col still holds raw pointers to it.
    std::shared_ptr<LifeCell> otherLife = them->lifeCell();
    GameObject* own = me->gameObject();
    callAll(own, kind, c.trigger, col, otherLife);
    // A compound's body object hears about the contacts of all its parts.
    if (!self->ref) return;
    GameObject* bodyObject = self->bodyObject.get();
    // When the body sits on the collider's own object, that object has already been called and
    // must not hear the event twice.
    if (bodyObject && bodyObject != own) callAll(bodyObject, kind, c.trigger, col, otherLife);
}

void ContactTracker::callAll(GameObject* o, Kind kind, bool trigger, const Collision& col,
                             const std::shared_ptr<LifeCell>& otherLife) {
    if (!o || !o->isAlive() || !o->activeInHierarchy()) return;
    std::shared_ptr<LifeCell> life = o->lifeCell();
    const auto& comps = o->components();
    std::size_t n = comps.size(); // components added by a callback hear from the next step on
    for (std::size_t i = 0; i < n; ++i) {
        // Any callback may destroy the object, the other collider or some components. The life
        // cells are read first because o may be dangling, and the size is read again because comps
        // is the live list.
        if (!life->alive || !otherLife->alive || !o->activeInHierarchy() || i >= comps.size()) return;
        Component* k = comps[i].get();
        // Disabled components hear contacts too, so they can wake up on one.
        if (!k->isAlive() || (k->enabled() && !k->isActiveAndEnabled())) continue;
        switch (kind) {
        case Kind::Enter: trigger ? k->onTriggerEnter(col) : k->onCollisionEnter(col); break;
        case Kind::Stay: trigger ? k->onTriggerStay(col) : k->onCollisionStay(col); break;
        case Kind::Exit: trigger ? k->onTriggerExit(col) : k->onCollisionExit(col); break;
        }
    }
}

} // namespace dl
