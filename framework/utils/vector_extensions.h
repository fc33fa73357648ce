#pragma once
/// Helpers on 2-, 3- and 4-vectors: distances, component replacement, 2D rotation and angles,
/// frame-rate independent easing and centroids. Angles are radians or degrees as the name says.

#include <optional>
#include <span>

#include "engine/math/types.h"

namespace TorvaneFramework::Runtime::Extensions {

/// Squared distance between a and b.
float SqrDistance(engine::Vec3 a, engine::Vec3 b);
float SqrDistance(engine::Vec2 a, engine::Vec2 b);

/// A copy of v in which every given component takes the given value.
engine::Vec2 Change2(engine::Vec2 v, std::optional<float> x = std::nullopt, std::optional<float> y = std::nullopt);
engine::Vec3 Change3(engine::Vec3 v, std::optional<float> x = std::nullopt, std::optional<float> y = std::nullopt,
                     std::optional<float> z = std::nullopt);
engine::Vec4 Change4(engine::Vec4 v, std::optional<float> x = std::nullopt, std::optional<float> y = std::nullopt,
                     std::optional<float> z = std::nullopt, std::optional<float> w = std::nullopt);

/// v rotated counter-clockwise (from +x toward +y) by the angle.
engine::Vec2 RotateRad(engine::Vec2 v, float radians);
engine::Vec2 RotateDeg(engine::Vec2 v, float degrees);

/// The unit vector at the angle, measured from +x toward +y.
engine::Vec2 CreateVector2AngleRad(float radians);
engine::Vec2 CreateVector2AngleDeg(float degrees);

/// The angle of v from +x toward +y: atan2(y, x), in (-pi, pi] or (-180, 180].
float GetAngleRad(engine::Vec2 v);
float GetAngleDeg(engine::Vec2 v);

/// Moves current toward target component-wise by the share of the remaining distance that
/// percentPerSecond gives for deltaTime seconds (0: the current frame time, which needs a running
/// world); see MathUtil::EasedLerp.
engine::Vec2 EasedLerpVector2(engine::Vec2 current, engine::Vec2 target, float percentPerSecond,
                              float deltaTime = 0.0f);
engine::Vec3 EasedLerpVector3(engine::Vec3 current, engine::Vec3 target, float percentPerSecond,
                              float deltaTime = 0.0f);
engine::Vec4 EasedLerpVector4(engine::Vec4 current, engine::Vec4 target, float percentPerSecond,
                              float deltaTime = 0.0f);

/// The component-wise average of the points (arrays and vectors alike). No points give
/// non-finite components (0 / 0).
engine::Vec2 CalculateCentroid(std::span<const engine::Vec2> points);
engine::Vec3 CalculateCentroid(std::span<const engine::Vec3> points);
engine::Vec4 CalculateCentroid(std::span<const engine::Vec4> points);

} // namespace TorvaneFramework::Runtime::Extensions
