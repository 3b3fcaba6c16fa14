/*
 * Rotation, stepping and interpolation helpers over glm types, with angles in degrees at the
 * interface. The two Euler functions must agree on one rotation order; a round trip keeps the
 * rotation but may return different angles.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

quat quatFromEuler(const vec3& d) {
    quat qx = glm::angleAxis(d.x * kDeg2Rad, vec3(1, 0, 0));
    quat qy = glm::angleAxis(d.y * kDeg2Rad, vec3(0, 1, 0));
    quat qz = glm::angleAxis(d.z * kDeg2Rad, vec3(0, 0, 1));
    return qy * qx * qz;
}

vec3 eulerFromQuat(const quat& qIn) {
    quat q = glm::normalize(qIn);
    // Inverse of qy * qx * qz: R = Ry Rx Rz.
    mat4 m = glm::mat4_cast(q);
    // m[col][row]
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near 90 degrees of pitch, y and z turn about the same axis, so z is fixed at 0 and y
        // takes the combined turn: (90, 30, 10) comes back as about (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        // Snaps tiny negative angles to 0: -0.0003 would otherwise become 359.9997.
        if (deg >= 359.9995f) deg = 0;
        return deg;
    };
    return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

quat lookRotation(const vec3& forwardIn, const vec3& upIn) {
    if (glm::length(forwardIn) < 1e-6f) return quat(1, 0, 0, 0);
    vec3 f = glm::normalize(forwardIn);
    vec3 r = glm::cross(upIn, f);
    // With forward parallel to up the cross product vanishes, so the X axis stands in for up.
    if (glm::length(r) < 1e-6f) r = glm::cross(vec3(1, 0, 0), f);
    r = glm::normalize(r);
    vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

vec3 moveTowards(const vec3& current, const vec3& target, float maxDelta) {
    vec3 d = target - current;
    float len = glm::length(d);
    // The length test also prevents a division by zero if maxDelta is negative.
    if (len <= maxDelta || len < 1e-9f) return target;
    return current + d / len * maxDelta;
}

float lerpClamped(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

float inverseLerp(float a, float b, float v) {
    if (a == b) return 0;
    return std::clamp((v - a) / (b - a), 0.0f, 1.0f);
}

float angleBetween(const vec3& a, const vec3& b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-9f || lb < 1e-9f) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * kRad2Deg;
}

}  // namespace engine
