#pragma once
/// Tweens of a transform's position, rotation and scale. The transform is the tween's target:
/// the tween ends silently when it is destroyed, and `Tweens::Kill(transform)` ends it. A null
/// transform is an error (logged) and gives an empty handle. Durations are in seconds; positions in
/// world units, angles in degrees.

#include <vector>

#include "engine/core/transform.h"
#include "engine/tween/tween.h"

namespace engine {

/// Moves the world position to `to`.
Tween DoMove(Transform* target, Vec3 to, float seconds);
/// Moves one axis of the world position; the other two keep whatever value they have.
Tween DoMoveX(Transform* target, float to, float seconds);
Tween DoMoveY(Transform* target, float to, float seconds);
Tween DoMoveZ(Transform* target, float to, float seconds);
/// The same in the parent's space.
Tween DoLocalMove(Transform* target, Vec3 to, float seconds);
Tween DoLocalMoveX(Transform* target, float to, float seconds);
Tween DoLocalMoveY(Transform* target, float to, float seconds);
Tween DoLocalMoveZ(Transform* target, float to, float seconds);

/// Turns the world rotation to Euler angles `eulerDegrees`, each axis along its shortest way from
/// the start's Euler angles (with `SetRelative`: turns by these angles, the long way included).
Tween DoRotate(Transform* target, Vec3 eulerDegrees, float seconds);
/// Turns the world rotation to `to` along the shortest arc (spherical interpolation).
Tween DoRotateQuaternion(Transform* target, Quat to, float seconds);
/// The same for the local rotation.
Tween DoLocalRotate(Transform* target, Vec3 eulerDegrees, float seconds);
Tween DoLocalRotateQuaternion(Transform* target, Quat to, float seconds);

/// Scales the local scale to `to`, or to (to, to, to).
Tween DoScale(Transform* target, Vec3 to, float seconds);
Tween DoScale(Transform* target, float to, float seconds);

/// Moves the world position along straight segments from the start position through `points`,
/// at constant speed over the path's length (the ease shapes progress along the length).
Tween DoPath(Transform* target, std::vector<Vec3> points, float seconds);
/// The same in the parent's space.
Tween DoLocalPath(Transform* target, std::vector<Vec3> points, float seconds);

} // namespace engine
