#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using glm::mat4;
using Color = glm::vec4;

// Euler angles in degrees, applied Z first, then X, then Y (the usual game-engine order).
quat quatFromEuler(const vec3& degrees);
vec3 eulerFromQuat(const quat& q);

// A rotation whose forward (+Z) looks along `forward` with `up` as close to +Y as possible.
quat lookRotation(const vec3& forward, const vec3& up = vec3(0, 1, 0));

float moveTowards(float current, float target, float maxDelta);
vec3 moveTowards(const vec3& current, const vec3& target, float maxDelta);
float lerpClamped(float a, float b, float t);
float inverseLerp(float a, float b, float v);
float angleBetween(const vec3& a, const vec3& b);  // degrees

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

}  // namespace engine
