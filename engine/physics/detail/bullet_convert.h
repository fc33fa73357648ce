#pragma once
// Conversions between the engine's GLM types and Bullet's. Physics .cpp files only.

#include <btBulletDynamicsCommon.h>

#include "engine/math/types.h"

namespace engine::detail {

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// glm stores quaternions as (x, y, z, w) but constructs them as (w, x, y, z).
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Quat& q, Vec3 p) {
    return btTransform(ToBt(q), ToBt(p));
}

} // namespace engine::detail
