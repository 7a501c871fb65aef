/*
 * Measures how fast the bike moves along z and turns that into a 0 to 1 strength that drives the
 * dust, the streaks and a widened field of view. `start` finds the components and scatters the
 * streaks; `lateUpdate` then works in a fixed order: speed, strength, view, dust, streaks. The
 * order matters because `moveStreaks` reads the widening just written to the camera. Race state
 * comes from the shared groups and is only read here.
 */
#include "world/RaceSpeedEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "player/cameraShake.h"
#include "profile/RaceSharedState.h"

namespace dl {

namespace {
// The emitter's up axis tipped towards the bike's forward.
const Quat kDustTilt = eulerToQuat(Vec3(78.0f, 0.0f, 0.0f));
} // namespace

float RaceSpeedEffects::random01() {
    // The unsigned product wraps by design. Dropping the low 8 bits leaves 24, which a float holds
    // exactly, so the result stays below 1.
    rng_ = rng_ * 1664525u + 1013904223u;
    return float(rng_ >> 8) / float(1u << 24);
}

void RaceSpeedEffects::start() {
    resolve();
    if (GameObject* holder = speedLines.get()) {
        // Each streak keeps a raw pointer to its line, so the holder's children must live as long
        // as this component uses them.
        streaks_.clear();
        for (GameObject* c : holder->children()) {
            auto* line = c ? c->getComponent<LineRenderer>() : nullptr;
            if (!line) continue;
            line->useWorldSpace = true;
            line->setPositionCount(0); // nothing drawn until the bike is fast
            Streak& s = streaks_.emplace_back();
            s.line = line;
            // Scattered over the whole depth so the streaks don't all arrive together.
            respawn(s, true);
        }
    }
    // Taken as the baseline, so a value left from before doesn't cause a jolt on the first frame.
    lastHurdle_ = engine().shared().get<HeavyBikeTurnsShared>().hurdlePosition;
}

// Fills only the references that are still empty, so it can be called again; `lateUpdate` does so
// when a jolt finds no shaker.
void RaceSpeedEffects::resolve() {
    if (GameObject* c = cameraObject.get()) {
        if (!camera_) camera_ = c->getComponent<Camera>();
        if (!shaker_) shaker_ = c->getComponentInChildren<cameraShake>(true);
    }
    if (!shaker_) shaker_ = engine().findObjectOfType<cameraShake>(true);
    if (GameObject* d = dust.get(); d && !dustSystem_) dustSystem_ = d->getComponent<ParticleSystem>();
}

bool RaceSpeedEffects::racing() {
    SharedState& sh = engine().shared();
    return sh.get<HandleArrowShared>().start && sh.get<EndlessmodeGraphicsShared>().idle() &&
           !sh.get<HeavyBikeTurnsShared>().isdead;
}

void RaceSpeedEffects::lateUpdate() {
    GameObject* b = bike.get();
    const float dt = engine().time().deltaTime;
    if (!b) return;
    const bool reduced = engine().userSettings().reducedMotion;
    const bool run = racing();

    // Speed as the camera sees it: the bike's own progress along the road.
    const float z = b->transform().position().z;
    if (haveLast_ && dt > 0.0f) {
        // Moving backwards counts as standing still. With topSpeed 42, readings of 168 or more are
        // dropped; others close dt * 8 of the gap, capped at 1 so a long frame can't overshoot.
        const float measured = std::max(0.0f, (z - lastZ_) / dt);
        // A respawn or revival jumps the bike: not a speed.
        if (measured < topSpeed * 4.0f) speed += (measured - speed) * std::min(1.0f, dt * 8.0f);
    }
    // Stored even when the reading was dropped or the race is not running, so a jump spoils one
    // frame only.
    lastZ_ = z;
    haveLast_ = true;
    if (!run) speed = 0.0f;

    // With the defaults, a speed of 33 gives (33 - 24) / 18 = 0.5. The floor on the divisor covers
    // topSpeed set equal to fastSpeed.
    const float strength = clamp01((speed - fastSpeed) / std::max(topSpeed - fastSpeed, 1e-3f));
    const bool boosting = engine().shared().get<HeavyBikeTurnsShared>().boostbool && run;

    // The wider view eases in and out; the camera's own field of view stays as set.
    const float wantFov = reduced ? 0.0f : strength * fovWidening + (boosting ? boostWidening : 0.0f);
    const float ease = std::min(1.0f, std::max(dt, 0.0f) * fovEase);
    fovBoost += (wantFov - fovBoost) * ease;
    // Easing only approaches zero, so the last trace is cut off here; reduced motion drops the
    // widening at once.
    if (reduced || (wantFov == 0.0f && std::fabs(fovBoost) < 1e-3f)) fovBoost = 0.0f;
    if (Camera* cam = camera_.get()) cam->fieldOfViewBoost = fovBoost;

    // Below fastSpeed the dust still grows, up to half: speed 12 gives 0.25. From 33 upwards the
    // strength itself is the larger value.
    followDust(run ? std::max(strength, clamp01(speed / std::max(fastSpeed, 1e-3f)) * 0.5f) : 0.0f);
    lineStrength = reduced || !run ? 0.0f : std::max(strength, boosting ? 1.0f : 0.0f);
    moveStreaks(lineStrength, dt);

    // An obstacle hit moves the last hurdle position: shake the view a little.
    const float hurdle = engine().shared().get<HeavyBikeTurnsShared>().hurdlePosition;
    // Recorded before the test below, so a change outside the race is used up and can't jolt
    // later. `isdead` is accepted as well because `racing` is already false after a fatal hit.
    if (hurdle != lastHurdle_) {
        lastHurdle_ = hurdle;
        if (run || engine().shared().get<HeavyBikeTurnsShared>().isdead) {
            if (!shaker_) resolve();
            if (cameraShake* s = shaker_.get()) s->jolt(joltAmount, joltTime);
            ++jolts;
        }
    }
}

void RaceSpeedEffects::followDust(float strength) {
    GameObject* d = dust.get();
    ParticleSystem* ps = dustSystem_.get();
    GameObject* b = bike.get();
    if (!d || !ps || !b) return;
    // Set only once a ground has been found, so the search repeats each frame until an active
    // track offers one.
    if (!tinted_) {
        // The dust takes the colour of the ground the level rides on.
        if (GameObject* tracks = engine().find("tracks")) {
            for (GameObject* t : tracks->children()) {
                if (!t || !t->activeSelf()) continue;
                for (GameObject* g : t->children())
                    if (g && g->name() == "ground")
                        if (auto* mr = g->getComponent<MeshRenderer>()) {
                            // The dust preset is a mid grey: lift it to the ground's own tone.
                            const Color c = mr->color;
                            ps->tint = Color(c.x * 1.8f, c.y * 1.8f, c.z * 1.8f, 0.8f);
                            tinted_ = true;
                        }
            }
        }
    }
    const Transform& bt = b->transform();
    // Thrown forward at most of the bike's speed, the dust falls back slowly
    // enough past the chase camera to be seen as a trail.
    d->transform().setPositionAndRotation(bt.position() - bt.forward() * wheelBack + Vec3(0.0f, 0.15f, 0.0f),
                                          bt.rotation() * kDustTilt);
    // At speed 42 this is 37.8; the floor of 1 keeps particles moving when the bike is slow.
    ps->speedScale = std::max(1.0f, speed * dustCarry);
    ps->rateScale = dustRate * strength;
    if (strength > 0.0f && !ps->isEmitting()) ps->play();
    if (strength <= 0.0f && ps->isEmitting()) ps->stop();
}

void RaceSpeedEffects::respawn(Streak& s, bool anywhere) {
    // Round the edge of the view, never across the middle where the rider is.
    const float a = random01() * 2.0f * kPi;
    // Radius 0.55 to 0.95, with the height squeezed by a further 0.9.
    const float r = 0.55f + 0.4f * random01();
    s.ndc = Vec2(std::cos(a) * r, std::sin(a) * r * 0.9f);
    // With lineDepth 16, a first placement lands between 4.8 and 16, a later one between 13.6 and
    // 16.
    s.depth = anywhere ? lineDepth * (0.3f + 0.7f * random01()) : lineDepth * (0.85f + 0.15f * random01());
    s.speedScale = 1.2f + 0.8f * random01();
}

void RaceSpeedEffects::moveStreaks(float strength, float dt) {
    GameObject* camObj = cameraObject.get();
    Camera* cam = camera_.get();
    if (streaks_.empty()) return;
    // Hidden streaks keep their depth and carry on from there when shown again.
    if (strength <= 0.0f || !camObj || !cam) {
        for (Streak& s : streaks_)
            if (s.line->positionCount() != 0) s.line->setPositionCount(0);
        return;
    }
    const Transform& ct = camObj->transform();
    const Vec3 eye = ct.position();
    const Quat q = ct.rotation();
    // Includes the widening, so the streaks stay at the edge of the view as it opens.
    const float tanHalf = std::tan((cam->fieldOfView + cam->fieldOfViewBoost) * 0.5f * kDeg2Rad);
    const float aspect = engine().screenHeight() > 0 ? float(engine().screenWidth()) / float(engine().screenHeight())
                                                     : 16.0f / 9.0f;
    // Boosting can show streaks below fastSpeed, so they never close in slower than that.
    const float closing = std::max(speed, fastSpeed);
    // Of 20 streaks, strength 0.4 shows 20 * 0.61 = 12.2, rounded to 12; full strength shows all.
    const std::size_t shown = std::size_t(std::lround(float(streaks_.size()) * (0.35f + 0.65f * strength)));
    for (std::size_t i = 0; i < streaks_.size(); ++i) {
        Streak& s = streaks_[i];
        if (i >= shown) {
            if (s.line->positionCount() != 0) s.line->setPositionCount(0);
            continue;
        }
        s.depth -= closing * s.speedScale * dt;
        if (s.depth < 0.8f) respawn(s, false);
        // The streak keeps its place across the view axis, so it flies outward as it nears.
        const Vec3 local(s.ndc.x * lineDepth * 0.6f * tanHalf * aspect, s.ndc.y * lineDepth * 0.6f * tanHalf, s.depth);
        // The tail lies farther ahead than the head. At full strength it is 3.64 long at depth 16
        // and shrinks to about 1.17 at depth 0.8.
        const Vec3 tail = local + Vec3(0.0f, 0.0f, lineLength * (0.5f + 0.5f * strength) * (0.4f + s.depth / lineDepth));
        if (s.line->positionCount() != 2) s.line->setPositionCount(2);
        // The lines use world space, so the camera's rotation and position are applied by hand.
        s.line->setPosition(0, eye + q * local);
        s.line->setPosition(1, eye + q * tail);
        // Zero at depth 0.8, where the streak respawns, so the jump back is unseen. With lineDepth
        // 16 it is full from 6.4 to 13.44 and falls to 0.2 at 16, so new streaks appear faintly.
        const float fade = clamp01((s.depth - 0.8f) / (lineDepth * 0.35f)) * clamp01((lineDepth - s.depth) / (lineDepth * 0.2f) + 0.2f);
        s.line->color.w = lineAlpha * strength * fade;
    }
}

// `speed` and `fovBoost` carry over between frames, so writing them shifts the easing;
// `lineStrength` is recomputed each frame.
DL_COMPONENT(RaceSpeedEffects) {
    b.field("bike", &RaceSpeedEffects::bike)
        .field("cameraObject", &RaceSpeedEffects::cameraObject)
        .field("dust", &RaceSpeedEffects::dust)
        .field("speedLines", &RaceSpeedEffects::speedLines)
        .field("fastSpeed", &RaceSpeedEffects::fastSpeed)
        .field("topSpeed", &RaceSpeedEffects::topSpeed)
        .field("dustRate", &RaceSpeedEffects::dustRate)
        .field("dustCarry", &RaceSpeedEffects::dustCarry)
        .field("wheelBack", &RaceSpeedEffects::wheelBack)
        .field("fovWidening", &RaceSpeedEffects::fovWidening)
        .field("boostWidening", &RaceSpeedEffects::boostWidening)
        .field("fovEase", &RaceSpeedEffects::fovEase)
        .field("lineDepth", &RaceSpeedEffects::lineDepth)
        .field("lineLength", &RaceSpeedEffects::lineLength)
        .field("lineAlpha", &RaceSpeedEffects::lineAlpha)
        .field("joltAmount", &RaceSpeedEffects::joltAmount)
        .field("joltTime", &RaceSpeedEffects::joltTime)
        .field("speed", &RaceSpeedEffects::speed)
        .field("fovBoost", &RaceSpeedEffects::fovBoost)
        .field("lineStrength", &RaceSpeedEffects::lineStrength)
        .field("jolts", &RaceSpeedEffects::jolts);
}

} // namespace dl
