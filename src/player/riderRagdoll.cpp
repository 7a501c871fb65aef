#include "player/riderRagdoll.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"

namespace dl {

void riderRagdoll::awake() {
    bodies_.clear();
    drag_.clear();
    angularDrag_.clear();
    for (const Ref<GameObject>& p : parts)
        if (GameObject* o = p.get())
            if (Rigidbody* rb = o->getComponent<Rigidbody>()) {
                bodies_.push_back(rb);
                drag_.push_back(rb->drag);
                angularDrag_.push_back(rb->angularDrag);
            }
    GameObject* hip = pelvis.get();
    pelvisBody_ = hip ? hip->getComponent<Rigidbody>() : nullptr;
}

float riderRagdoll::spread() const {
    if (!pelvisBody_) return 0.0f;
    const Vec3 centre = pelvisBody_->position();
    float far = 0.0f;
    for (const Rigidbody* rb : bodies_) far = std::max(far, glm::length(rb->position() - centre));
    return far;
}

void riderRagdoll::carryBike(GameObject* rider, const Vec3& velocity) {
    GameObject* w = wreck.get();
    if (!rider || !w) return;
    giveBikeBack();
    for (GameObject* old : std::vector<GameObject*>(w->children().begin(), w->children().end())) engine().destroy(old);
    const Transform& from = rider->transform();
    w->transform().setPositionAndRotation(from.position(), from.rotation());
    w->transform().setLocalScale(from.lossyScale());
    for (const std::string& name : bikeParts)
        if (GameObject* part = rider->findChild(name)) carry(part, w);
    if (GameObject* bike = rider->parent(); bike && !bikeShadow.empty())
        if (GameObject* shade = bike->findChild(bikeShadow))
            if (GameObject* copy = carry(shade, w)) copy->transform().setLocalPosition(Vec3(0.0f));
    const Quat leaning = from.rotation() * eulerToQuat(Vec3(0.0f, 0.0f, wreckTilt));
    w->transform().setRotation(leaning);
    if (Rigidbody* rb = w->getComponent<Rigidbody>()) {
        rb->setPosition(from.position());
        rb->setRotation(leaning);
        rb->setVelocity(velocity * wreckSpeedShare);
        rb->setAngularVelocity(from.rotation() * wreckSpin);
    }
}

// A copy of `part` on `onto` at the same local pose, only looks (its own
// scripts stay with the rider); the original's renderers go dark.
GameObject* riderRagdoll::carry(GameObject* part, GameObject* onto) {
    if (!part->activeSelf()) return nullptr;
    GameObject* copy = engine().instantiate(part, onto);
    if (!copy) return nullptr;
    copy->transform().setLocalPosition(part->transform().localPosition());
    copy->transform().setLocalRotation(part->transform().localRotation());
    copy->transform().setLocalScale(part->transform().localScale());
    std::vector<Component*> scripts;
    std::vector<GameObject*> stack{copy};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (const auto& c : o->components())
            if (!dynamic_cast<MeshRenderer*>(c.get())) scripts.push_back(c.get());
        for (GameObject* ch : o->children()) stack.push_back(ch);
    }
    for (Component* c : scripts) c->setEnabled(false);
    stack.assign(1, part);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (auto* mr = o->getComponent<MeshRenderer>(); mr && mr->enabled()) {
            mr->setEnabled(false);
            hidden_.emplace_back(mr);
        }
        for (GameObject* ch : o->children()) stack.push_back(ch);
    }
    return copy;
}

void riderRagdoll::giveBikeBack() {
    for (const Ref<Component>& c : hidden_)
        if (Component* mr = c.get()) mr->setEnabled(true);
    hidden_.clear();
}

void riderRagdoll::onDisable() { giveBikeBack(); }
void riderRagdoll::onDestroy() { giveBikeBack(); }

void riderRagdoll::fixedUpdate() {
    if (!pelvisBody_) return;
    if (!thrown_) {
        const Vec3 v = pelvisBody_->velocity();
        if (glm::length(v) < 1e-3f) return; // not thrown yet
        thrown_ = true;
        const Vec3 throwV = v * throwShare + Vec3(0.0f, lift, 0.0f);
        const Vec3 centre = pelvisBody_->worldCenterOfMass();
        // One rigid motion for the whole figure, so no joint starts stretched.
        for (Rigidbody* rb : bodies_) {
            rb->setVelocity(throwV + glm::cross(spin, rb->worldCenterOfMass() - centre));
            rb->setAngularVelocity(spin);
        }
        return;
    }
    if (still_) return;
    const float dt = engine().time().fixedDeltaTime;
    flight_ += dt;
    const float settle = std::clamp((flight_ - settleAfter) / std::max(settleRamp, 1e-3f), 0.0f, 1.0f);
    float fastest = 0.0f;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* rb = bodies_[i];
        rb->drag = drag_[i] + settle * settleDrag;
        rb->angularDrag = angularDrag_[i] + settle * 2.0f * settleDrag;
        fastest = std::max(fastest, glm::length(rb->velocity()));
    }
    restTime_ = fastest < kRestSpeed && settle > 0.0f ? restTime_ + dt : 0.0f;
    if (restTime_ >= kRestSeconds || flight_ >= tumbleLimit) lieStill();
}

void riderRagdoll::lieStill() {
    // Held where they lie: the joints have nothing left to do.
    for (Rigidbody* rb : bodies_) {
        rb->setVelocity(Vec3(0.0f));
        rb->setAngularVelocity(Vec3(0.0f));
        rb->setKinematic(true);
    }
    still_ = true;
}

DL_COMPONENT(riderRagdoll) {
    b.field("pelvis", &riderRagdoll::pelvis)
        .field("parts", &riderRagdoll::parts)
        .field("spin", &riderRagdoll::spin)
        .field("lift", &riderRagdoll::lift)
        .field("settleAfter", &riderRagdoll::settleAfter)
        .field("settleRamp", &riderRagdoll::settleRamp)
        .field("settleDrag", &riderRagdoll::settleDrag)
        .field("tumbleLimit", &riderRagdoll::tumbleLimit)
        .field("wreck", &riderRagdoll::wreck)
        .field("bikeParts", &riderRagdoll::bikeParts)
        .field("bikeShadow", &riderRagdoll::bikeShadow)
        .field("throwShare", &riderRagdoll::throwShare)
        .field("wreckSpeedShare", &riderRagdoll::wreckSpeedShare)
        .field("wreckSpin", &riderRagdoll::wreckSpin)
        .field("wreckTilt", &riderRagdoll::wreckTilt);
}

} // namespace dl
