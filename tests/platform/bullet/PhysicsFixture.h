#pragma once
// A fresh headless game with Bullet physics, and helpers to build scenes of
// boxes, balls and bodies and to run whole physics steps.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/runtime/Engine.h"

namespace dl::test {

// Counts physics steps and records the contact callbacks of its object.
class ContactLog : public Component {
public:
    std::vector<std::string> events; // "enter:other", "exit:other", ... ("t" prefix for triggers)
    int stays = 0;
    std::function<void(ContactLog&, const std::string&, const Collision&)> onEvent;

    void onCollisionEnter(const Collision& c) override { note("enter", c); }
    void onCollisionStay(const Collision& c) override { note("stay", c); }
    void onCollisionExit(const Collision& c) override { note("exit", c); }
    void onTriggerEnter(const Collision& c) override { note("tenter", c); }
    void onTriggerStay(const Collision& c) override { note("tstay", c); }
    void onTriggerExit(const Collision& c) override { note("texit", c); }
    int count(const std::string& kind) const;
    std::vector<std::string> changes() const; // events without stays
    Collision last;

private:
    void note(const std::string& kind, const Collision& c);
};

class PhysicsStepCounter : public Component {
public:
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

class PhysicsScene {
public:
    PhysicsScene();
    Engine& engine() { return *engine_; }

    GameObject* object(const std::string& name, const Vec3& pos, GameObject* parent = nullptr);
    // A static box (no body).
    GameObject* box(const std::string& name, const Vec3& pos, const Vec3& size, bool trigger = false, int layer = 0);
    // A body with a box or a ball collider.
    Rigidbody* bodyBox(const std::string& name, const Vec3& pos, const Vec3& size, float mass = 1.0f);
    Rigidbody* bodyBall(const std::string& name, const Vec3& pos, float radius, float mass = 1.0f);
    GameObject* ground(float top = 0.0f); // a wide static slab whose top is at y = top

    // Runs frames until at least `n` more fixed steps have run (exactly n
    // while the fixed step is at least a frame long); returns how many ran.
    int steps(int n);
    int stepCount() const { return counter_->steps; }
    void setFixedStep(float dt) { engine_->time().fixedDeltaTime = dt; }

private:
    std::unique_ptr<Engine> engine_;
    PhysicsStepCounter* counter_;
};

} // namespace dl::test
