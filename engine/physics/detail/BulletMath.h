#pragma once
// Internal to engine/physics: conversions between the engine's GLM types and Bullet's.
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

namespace engine::detail {

inline btVector3 toBt(const vec3& v) { return btVector3(v.x, v.y, v.z); }
inline vec3 fromBt(const btVector3& v) { return vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(const quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline quat fromBt(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform makeTransform(const vec3& position, const quat& rotation) {
    return btTransform(toBt(glm::normalize(rotation)), toBt(position));
}

}  // namespace engine::detail
