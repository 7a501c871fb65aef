/*
 * Gives the physics tests their event recorder and their scene builder. ContactLog turns each
 * callback into a "kind:other" string in order of arrival; PhysicsScene owns a test engine, fills
 * it with simple shapes and advances it by physics steps instead of frames.
 */
#include "platform/bullet/PhysicsFixture.h"

#include <gtest/gtest.h>

#include "support/TestEngine.h"

namespace dl::test {

// The kind has to stand at the very start, so counting "enter" does not pick up "tenter:gate".
int ContactLog::count(const std::string& kind) const {
    int n = 0;
    for (const auto& e : events)
        if (e.rfind(kind + ":", 0) == 0) ++n;
    return n;
}

std::vector<std::string> ContactLog::changes() const {
    std::vector<std::string> out;
    // Searching for "stay:" also finds it within "tstay:gate", so the stays of solid contacts and
    // of triggers are both dropped.
    for (const auto& e : events)
        if (e.find("stay:") == std::string::npos) out.push_back(e);
    return out;
}

void ContactLog::note(const std::string& kind, const Collision& c) {
    last = c;
    std::string other = c.gameObject ? c.gameObject->name() : "?";
    if (kind == "stay" || kind == "tstay")
        ++stays;
    events.push_back(kind + ":" + other);
    // Called last, so that the handler finds last, stays and events already up to date.
    if (onEvent) onEvent(*this, kind, c);
}

PhysicsScene::PhysicsScene() : engine_(makeEngine()) {
    EXPECT_NE(engine_->physics(), nullptr) << "the game factory gives every game its physics";
    counter_ = engine_->createObject("stepCounter")->addComponent<PhysicsStepCounter>();
}

GameObject* PhysicsScene::object(const std::string& name, const Vec3& pos, GameObject* parent) {
    GameObject* o = engine_->createObject(name, parent);
    o->transform().setPosition(pos);
    return o;
}

GameObject* PhysicsScene::box(const std::string& name, const Vec3& pos, const Vec3& size, bool trigger, int layer) {
    GameObject* o = object(name, pos);
    o->setLayer(layer);
    auto* c = o->addComponent<BoxCollider>();
    c->setSize(size);
    c->setTrigger(trigger);
    return o;
}

Rigidbody* PhysicsScene::bodyBox(const std::string& name, const Vec3& pos, const Vec3& size, float mass) {
    GameObject* o = object(name, pos);
    o->addComponent<BoxCollider>()->setSize(size);
    auto* rb = o->addComponent<Rigidbody>();
    rb->setMass(mass);
    return rb;
}

Rigidbody* PhysicsScene::bodyBall(const std::string& name, const Vec3& pos, float radius, float mass) {
    GameObject* o = object(name, pos);
    o->addComponent<SphereCollider>()->setRadius(radius);
    auto* rb = o->addComponent<Rigidbody>();
    rb->setMass(mass);
    return rb;
}

// The slab is 1 thick, so its centre lies 0.5 below the wanted surface: top 0 gives a centre at
// -0.5.
GameObject* PhysicsScene::ground(float top) { return box("ground", Vec3(0, top - 0.5f, 0), Vec3(400, 1, 400)); }

int PhysicsScene::steps(int n) {
    int start = counter_->steps;
    // Ends the loop when frames bring no steps: for n = 10 at most 704 frames are run. The result
    // is the number of steps really made, which can be below n in that case.
    int guard = n * 64 + 64;
    while (counter_->steps < start + n && guard-- > 0) engine_->frame();
    return counter_->steps - start;
}

} // namespace dl::test
