#include "platform/bullet/WheelSolver.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "platform/bullet/BulletMath.h"
#include "platform/bullet/BulletWorld.h"
#include "platform/bullet/PhysicsBody.h"
#include "platform/bullet/PhysicsShape.h"

namespace dl {

namespace {

// Mass the body shows to an impulse along `d` at offset `r` from its centre
// of mass, with its frozen axes taken into account. A direction the frozen
// axes all but block counts as immovable: cancelling a sliver of motion there
// would take a huge impulse that leaks into the free axes.
float effectiveMass(const btRigidBody& body, const btVector3& r, const btVector3& d) {
    btVector3 lf = body.getLinearFactor();
    btVector3 dv = d * lf * body.getInvMass();
    btVector3 dw = (body.getInvInertiaTensorWorld() * r.cross(d * lf)) * body.getAngularFactor();
    float k = (dv + dw.cross(r)).dot(d);
    float free = body.getInvMass() + (body.getInvInertiaTensorWorld() * r.cross(d)).cross(r).dot(d);
    return k > 1e-3f * free && k > 0.0f ? 1.0f / k : 0.0f;
}

btVector3 pointVelocity(const btRigidBody& body, const btVector3& r) {
    return body.getLinearVelocity() + body.getAngularVelocity().cross(r);
}

// The ground's own motion at the contact, when it is a simulated body.
btVector3 groundVelocity(const PhysicsShape* ground, const btVector3& p) {
    if (!ground || !ground->body) return btVector3(0, 0, 0);
    const btRigidBody& g = *ground->body->body;
    return pointVelocity(g, p - g.getCenterOfMassPosition());
}

void push(btRigidBody& body, const btVector3& r, const btVector3& impulse, const PhysicsShape* ground,
          const btVector3& p) {
    body.applyImpulse(impulse, r);
    if (ground && ground->body && !ground->body->kinematic) {
        btRigidBody& g = *ground->body->body;
        g.applyImpulse(-impulse, p - g.getCenterOfMassPosition());
    }
}

} // namespace

void WheelSolver::solve(BulletWorld& world, std::vector<Ref<WheelCollider>>& wheels, float dt) {
    patches_.clear();
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider* w = wheels[i].get();
        if (!w) continue;
        w->setGround(false, WheelHit{});
        w->compression = 0.0f;
        Rigidbody* rb = w->attachedRigidbody();
        PhysicsBody* b = rb ? rb->body() : nullptr;
        if (!b || b->kinematic) continue;
        const Transform& t = w->transform();
        Vec3 up = normalizedOrZero(t.up());
        Vec3 top = t.transformPoint(w->center);
        float radius = std::max(w->radius, 1e-3f);
        float travel = std::max(w->suspensionDistance, 0.0f);
        float length = travel + radius;
        RayResult hit;
        if (!world.castRay(top, -up, length, world.layers().row(rb->gameObject()->layer()), false, b, hit)) continue;
        WheelHit wh;
        wh.point = hit.point;
        wh.normal = hit.normal;
        wh.collider = hit.shape->collider;
        wh.distance = hit.distance;
        w->setGround(true, wh);
        float x = std::clamp(length - hit.distance, 0.0f, travel);
        w->compression = travel > 0.0f ? x / travel : 1.0f;

        btRigidBody& body = *b->body;
        Patch p;
        p.wheel = w;
        p.body = &body;
        p.ground = hit.shape;
        p.point = toBt(hit.point);
        p.normal = toBt(hit.normal);
        // Forces act at the wheel's centre above the contact.
        p.r = toBt(top - up * std::max(hit.distance - radius, 0.0f)) - body.getCenterOfMassPosition();
        p.compression = x - std::clamp(w->targetPosition, 0.0f, 1.0f) * travel;
        p.mass = effectiveMass(body, p.r, p.normal);
        p.impulse = 0.0f;
        patches_.push_back(p);
    }

    // Suspension: each spring and damper solved implicitly over the step,
    //   impulse = dt * (k * x - (c + dt * k) * u'),
    // with u' the separating speed at the end of the step. Wheels on one body
    // share it, so the solve sweeps them until they agree; at rest each then
    // carries k * x, its share of the weight.
    for (int sweep = 0; sweep < 8; ++sweep) {
        for (Patch& p : patches_) {
            if (p.mass <= 0.0f) continue;
            float k = std::max(p.wheel->spring, 0.0f), c = std::max(p.wheel->damper, 0.0f);
            float stiff = dt * (c + dt * k);
            float u = (pointVelocity(*p.body, p.r) - groundVelocity(p.ground, p.point)).dot(p.normal);
            float delta = (dt * k * p.compression - stiff * u - p.impulse) / (1.0f + stiff / p.mass);
            float total = std::max(p.impulse + delta, 0.0f); // a wheel never pulls the body down
            delta = total - p.impulse;
            p.impulse = total;
            if (delta != 0.0f) push(*p.body, p.r, p.normal * delta, p.ground, p.point);
        }
    }

    for (Patch& p : patches_) {
        WheelCollider* w = p.wheel;
        btRigidBody& body = *p.body;
        const btVector3& n = p.normal;
        float radius = std::max(w->radius, 1e-3f);
        // Tyre axes on the ground plane.
        btVector3 fwd = toBt(w->transform().forward());
        fwd -= n * fwd.dot(n);
        if (fwd.length2() < 1e-8f) continue;
        fwd.normalize();
        btVector3 side = n.cross(fwd).normalized();
        float grip = std::max(w->forwardFriction, 0.0f);

        float drive = w->motorTorque / radius * grip * dt;
        if (drive != 0.0f) push(body, p.r, fwd * drive, p.ground, p.point);

        float mf = effectiveMass(body, p.r, fwd);
        float vf = (pointVelocity(body, p.r) - groundVelocity(p.ground, p.point)).dot(fwd);
        float brakeLimit = std::max(w->brakeTorque, 0.0f) / radius * grip * dt;
        if (brakeLimit > 0.0f && mf > 0.0f) {
            float jb = std::clamp(-vf * mf, -brakeLimit, brakeLimit);
            push(body, p.r, fwd * jb, p.ground, p.point);
            vf = (pointVelocity(body, p.r) - groundVelocity(p.ground, p.point)).dot(fwd);
        }

        float ms = effectiveMass(body, p.r, side);
        if (ms > 0.0f) {
            float vs = (pointVelocity(body, p.r) - groundVelocity(p.ground, p.point)).dot(side);
            float js = -vs * ms * std::clamp(w->sidewaysGrip, 0.0f, 1.0f);
            if (js != 0.0f) push(body, p.r, side * js, p.ground, p.point);
        }
        w->setRpm(vf / (2.0f * kPi * radius) * 60.0f);
    }
}

} // namespace dl
