#pragma once
// Conversions between the engine's GLM types and Bullet's, and a pose comparison. Physics .cpp files only.

#include <btBulletDynamicsCommon.h>

#include <cmath>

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
/// Equal within float noise (a rotation and its negated quaternion are the same).
inline bool SameTransform(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

} // namespace engine::detail
