/*
 * Converts between Euler angles, quaternions and matrices, and supplies the interpolation, angle
 * and follow helpers built on them. The functions keep no state; smoothDamp() leaves its memory in
 * the caller's velocity. Angle helpers work in degrees and rest on repeat(), which folds a value
 * into one period.
 */
#include "engine/core/Math.h"

#include <cmath>
#include <limits>

namespace dl {

Quat eulerToQuat(const Vec3& d) {
    Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

static float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign, so -370 gives -10 and then 350. A tiny negative value plus 360 can
    // round to exactly 360, which the next line turns into 0.
    if (a < 0.0f) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vec3 quatToEuler(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    // Rotation matrix of Ry * Rx * Rz; m[col][row] in glm.
    Mat4 m = glm::mat4_cast(q);
    float r21 = m[2][1]; // row 1, col 2 ... see derivation below
    // For R = Ry Rx Rz:  R[1][2] (row 1, col 2) = -sin(x)
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin gives NaN.
    sx = clampf(sx, -1.0f, 1.0f);
    (void)r21;
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        // R[0][2] = cos x sin y, R[2][2] = cos x cos y
        y = std::atan2(m[2][0], m[2][2]);
        // R[1][0] = cos x sin z, R[1][1] = cos x cos z
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        z = 0.0f;
        // Near x = 90 only y - z can be recovered (y + z near -90), so x 90, y 50, z 20 comes back
        // as y 30, z 0: the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return Vec3(wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg));
}

// floor makes negatives wrap upwards: -30 with length 360 gives 330. The length divides, so it
// must not be zero.
float repeat(float t, float length) { return clampf(t - std::floor(t / length) * length, 0.0f, length); }

float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    // With length 3, t = 4 lies past the turn and gives 3 - |4 - 3| = 2.
    return length - std::fabs(t - length);
}

float deltaAngle(float a, float b) {
    // From 350 to 10 the difference -340 folds to 20; from 10 to 350 it folds to 340 and then
    // becomes -20.
    float d = repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The result is not wrapped: from 350 to 10 at t = 1 it is 370.
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    // The zero test matters for a negative maxDelta, which would otherwise reach the division by
    // len.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = normalizedOrZero(forward);
    if (f == Vec3(0.0f)) return identityQuat();
    Vec3 r = glm::cross(up, f);
    // When up is parallel to forward the cross product vanishes, so the x axis stands in for up.
    if (sqrMagnitude(r) < 1e-12f) r = glm::cross(Vec3(1, 0, 0), f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: x, y, z axes
    return glm::normalize(glm::quat_cast(m));
}

float angleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = d > 1.0f ? 1.0f : d;
    return 2.0f * std::acos(d) * kRad2Deg;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = angleBetween(from, to);
    if (angle <= 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // A rational approximation of exp(-x), the decay over this step.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    // Limits speed by pulling the goal closer: from 0 to 10 with maxSpeed 4 and smoothTime 0.5,
    // the step aims at 2.
    change = clampf(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step has passed the real target; the value then lands on it and the velocity
    // becomes zero.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = dt > 0.0f ? (out - original) / dt : 0.0f;
    }
    return out;
}

Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float maxSpeed,
                float dt) {
    return Vec3(smoothDamp(current.x, target.x, velocity.x, smoothTime, maxSpeed, dt),
                smoothDamp(current.y, target.y, velocity.y, smoothTime, maxSpeed, dt),
                smoothDamp(current.z, target.z, velocity.z, smoothTime, maxSpeed, dt));
}

Vec3 normalizedOrZero(const Vec3& v) {
    float l = glm::length(v);
    return l > 1e-6f ? v / l : Vec3(0.0f);
}

Mat4 composeTRS(const Vec3& t, const Quat& r, const Vec3& s) {
    Mat4 m = glm::mat4_cast(r);
    // Scaling the columns applies scale before rotation.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(t, 1.0f);
    return m;
}

} // namespace dl
