#pragma once
/// Scalar and rotation helpers over GLM in the engine's conventions.
///
/// Euler angles apply Z, then X, then Y (q = qY * qX * qZ): positive x pitches the forward axis
/// down, positive y yaws it right. All angles are in degrees.

#include "engine/math/types.h"

namespace engine::math {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1.17549435e-38f;

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
/// Interpolates from a to b with t clamped to [0, 1].
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
/// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float v);
/// Moves current toward target by at most maxDelta.
float MoveTowards(float current, float target, float maxDelta);
/// True when a and b differ by no more than a small relative tolerance.
bool Approximately(float a, float b);
/// t wrapped into [0, length).
float Repeat(float t, float length);
/// The shortest signed difference between two angles, in [-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float Sign(float v);

/// Critically damped spring toward target. `velocity` is carried between calls by the caller;
/// smoothTime is roughly the time to reach the target, deltaTime the step in seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed = 1e30f);

Vec2 Lerp(Vec2 a, Vec2 b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Vec4 Lerp(Vec4 a, Vec4 b, float t);
Color Lerp(const Color& a, const Color& b, float t);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);
/// Unsigned angle between two vectors in degrees.
float Angle(Vec3 from, Vec3 to);
/// Signed angle between two vectors around `axis`, in degrees.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);

/// Rotation from Euler angles in degrees (applied Z, then X, then Y).
Quat Euler(Vec3 degrees);
inline Quat Euler(float x, float y, float z) {
    return Euler(Vec3(x, y, z));
}
/// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 EulerAngles(const Quat& q);
/// Rotation of `degrees` about `axis`.
Quat AngleAxis(float degrees, Vec3 axis);
/// Spherical interpolation with t clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
/// The rotation whose forward axis points along `forward` and whose up axis is as close to `up`
/// as possible. A zero forward gives the identity.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
/// The rotation that turns direction `from` onto direction `to`.
Quat FromToRotation(Vec3 from, Vec3 to);
/// Rotates `from` toward `to` by at most maxDegrees.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);

/// Matrix of translation, rotation and scale (T * R * S).
Mat4 TRS(Vec3 position, const Quat& rotation, Vec3 scale);

} // namespace engine::math
