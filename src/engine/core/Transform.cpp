/*
 * Keeps a local pose for an object and derives the world pose from it on demand. The setters store
 * local values, converting world input through the parent, and lead to changed(), which marks the
 * cached matrix and rotation stale here and below; localToWorld() rebuilds them, parents first,
 * when next asked. The tree itself lives in the owners' parent_ and children_, so setParent()
 * edits both sides there and then tells the World.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace dl {

// Raises the version of this transform alone: descendants move with it, but markDirty() leaves
// their poseVersion_ as it was.
void Transform::changed() {
    ++poseVersion_;
    markDirty();
}

void Transform::markDirty() const {
    // A clean cache anywhere below implies a clean one here (computing a
    // child's pose computes its parents'), so a stale node has stale children.
    if (dirty_) return;
    dirty_ = true;
    for (GameObject* c : owner_->children_) c->transform_.markDirty();
}

void Transform::setLocalPosition(const Vec3& p) {
    localPos_ = p;
    changed();
}
void Transform::setLocalRotation(const Quat& q) {
    localRot_ = glm::normalize(q);
    changed();
}
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    changed();
}

const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        Mat4 local = composeTRS(localPos_, localRot_, localScale_);
        GameObject* p = owner_->parent_;
        // This call also refreshes the parent's worldRot_, so it must come before the next line
        // reads that. With no rotation or scale, a parent at x = 1 and a local x of 2 give a world
        // x of 3.
        world_ = p ? p->transform_.localToWorld() * local : local;
        worldRot_ = p ? glm::normalize(p->transform_.worldRot_ * localRot_) : localRot_;
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }

Quat Transform::rotation() const {
    localToWorld();
    return worldRot_;
}

Vec3 Transform::lossyScale() const {
    GameObject* p = owner_->parent_;
    return p ? p->transform_.lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const Vec3& p) {
    GameObject* par = owner_->parent_;
    localPos_ = par ? par->transform_.inverseTransformPoint(p) : p;
    changed();
}

void Transform::setRotation(const Quat& q) {
    GameObject* par = owner_->parent_;
    // World is parent times local, so local is inverse parent times world: under a parent turned
    // 90 degrees, a wanted 120 about the same axis stores 30.
    localRot_ = glm::normalize(par ? glm::inverse(par->transform_.rotation()) * q : q);
    changed();
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    GameObject* par = owner_->parent_;
    if (par) {
        localPos_ = par->transform_.inverseTransformPoint(p);
        localRot_ = glm::normalize(glm::inverse(par->transform_.rotation()) * q);
    } else {
        localPos_ = p;
        localRot_ = glm::normalize(q);
    }
    // One step of poseVersion_ covers both values; the two separate setters would count two.
    changed();
}

void Transform::translate(const Vec3& delta, bool worldSpace) {
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::rotate(const Vec3& degrees, bool worldSpace) {
    Quat r = eulerToQuat(degrees);
    // World turns multiply on the left of the world rotation, own-axis turns on the right of the
    // local one.
    if (worldSpace)
        setRotation(r * rotation());
    else
        setLocalRotation(localRot_ * r);
}

void Transform::lookAt(const Vec3& target, const Vec3& up) { setRotation(lookRotation(target - position(), up)); }

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    GameObject* newParent = parent ? parent->owner_ : nullptr;
    GameObject* old = owner_->parent_;
    if (newParent == old) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == owner_) return; // would make a cycle
    // Read while the old parent is still linked, since all three are derived through parent_.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (old) {
        auto& sib = old->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), owner_), sib.end());
    }
    owner_->parent_ = newParent;
    if (newParent) newParent->children_.push_back(owner_);
    if (keepWorldPose) {
        if (newParent) {
            localPos_ = newParent->transform_.inverseTransformPoint(wp);
            localRot_ = glm::normalize(glm::inverse(newParent->transform_.rotation()) * wr);
            Vec3 ps = newParent->transform_.lossyScale();
            // Divides per axis: a world scale of 6 under a parent scale of 2 stores 3. An axis the
            // parent flattens to 0 gets 0 instead of a division by zero.
            localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPos_ = wp;
            localRot_ = wr;
            localScale_ = ws;
        }
    }
    changed();
    owner_->world_->reparented(owner_, old);
}

std::size_t Transform::childCount() const { return owner_->children_.size(); }

Transform* Transform::child(std::size_t i) const {
    return i < owner_->children_.size() ? &owner_->children_[i]->transform_ : nullptr;
}

// An empty path yields this transform itself. Each step follows the first child of that name that
// is not being destroyed; a later namesake is not tried if the rest of the path fails.
Transform* Transform::find(std::string_view path) const {
    const GameObject* cur = owner_;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : cur->children_)
            if (c->name_ == part && !c->destroying_) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(&cur->transform_);
}

Transform* Transform::root() const {
    GameObject* o = owner_;
    while (o->parent_) o = o->parent_;
    return &o->transform_;
}

bool Transform::isChildOf(const Transform* other) const {
    for (const GameObject* o = owner_; o; o = o->parent_)
        if (&o->transform_ == other) return true;
    return false;
}

// A root reports 0, the same as a first child.
int Transform::siblingIndex() const {
    GameObject* p = owner_->parent_;
    if (!p) return 0;
    for (std::size_t i = 0; i < p->children_.size(); ++i)
        if (p->children_[i] == owner_) return int(i);
    return 0;
}

} // namespace dl
