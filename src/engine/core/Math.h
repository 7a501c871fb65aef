#pragma once
// Maths in the scene's frame: y up, z forward along the road, x to the right
// (left-handed). Quaternion algebra is frame-independent; only the renderer
// cares about handedness, and converts once in its view and projection.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline Quat identityQuat() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// Euler angles in degrees, applied Z first, then X, then Y.
Quat eulerToQuat(const Vec3& degrees);
// Inverse of eulerToQuat; each angle in [0, 360).
Vec3 quatToEuler(const Quat& q);

// Float to int without undefined behaviour: out-of-range values stick to the
// nearest end of the int range and NaN gives 0. Truncates like int(v).
inline int clampToInt(double v) {
    if (!(v == v)) return 0;
    if (v <= -2147483648.0) return -2147483647 - 1;
    if (v >= 2147483647.0) return 2147483647;
    return int(v);
}
inline float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
inline Color lerp(const Color& a, const Color& b, float t) { return a + (b - a) * clamp01(t); }
// Shortest signed difference b - a in degrees, in (-180, 180].
float deltaAngle(float a, float b);
float lerpAngle(float a, float b, float t);
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float repeat(float t, float length);
float pingPong(float t, float length);
float inverseLerp(float a, float b, float v);
Quat slerp(const Quat& a, const Quat& b, float t);
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
float angleBetween(const Quat& a, const Quat& b);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);

// Critically damped follow; `velocity` carries state between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime);

inline float sqrMagnitude(const Vec3& v) { return glm::dot(v, v); }
inline float magnitude(const Vec3& v) { return glm::length(v); }
inline float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
Vec3 normalizedOrZero(const Vec3& v);

// Models are built from translation, rotation and scale in that order of composition.
Mat4 composeTRS(const Vec3& t, const Quat& r, const Vec3& s);

} // namespace dl
