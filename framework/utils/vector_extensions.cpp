/*
 * Vector arithmetic that keeps no state of its own. The easing forms share one factor and the
 * centroid overloads one template, so a change to either helper reaches all three vector sizes.
 * Only easing looks outside its arguments, reading the engine's frame time when given a zero step.
 */
#include "framework/utils/vector_extensions.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace TorvaneFramework::Runtime::Extensions {

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

// The clamped easing factor shared by the three vector forms (the same as MathUtil::EasedLerp).
float EasedFactor(float percentPerSecond, float deltaTime) {
    // Zero doubles as the default argument, so a caller whose own step is exactly zero also gets
    // the frame time.
    if (deltaTime == 0.0f) {
        deltaTime = engine::Time::DeltaTime();
    }
    // p is the share of the distance left. At 0.5 per second, two seconds leave 0.25 and the
    // factor is 0.75, the same as two one-second steps. Keep percentPerSecond at or below 1: a
    // negative base with a fractional exponent gives NaN.
    double p = std::pow(1.0 - static_cast<double>(percentPerSecond), static_cast<double>(deltaTime));
    return engine::math::Clamp01(1.0f - static_cast<float>(p));
}

template <class V> V Centroid(std::span<const V> points) {
    V sum(0.0f);
    for (const V& p : points) {
        sum += p;
    }
    return sum / static_cast<float>(points.size());
}

} // namespace

float SqrDistance(engine::Vec3 a, engine::Vec3 b) {
    engine::Vec3 d = a - b;
    // No square root is taken, so compare the result with a squared range: points (3, 4, 0) apart
    // give 25, not 5.
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

float SqrDistance(engine::Vec2 a, engine::Vec2 b) {
    engine::Vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

engine::Vec2 Change2(engine::Vec2 v, std::optional<float> x, std::optional<float> y) {
    // A given zero still replaces the component; only an empty optional keeps the old one.
    return {x.value_or(v.x), y.value_or(v.y)};
}

engine::Vec3 Change3(engine::Vec3 v, std::optional<float> x, std::optional<float> y, std::optional<float> z) {
    return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z)};
}

engine::Vec4 Change4(engine::Vec4 v, std::optional<float> x, std::optional<float> y, std::optional<float> z,
                     std::optional<float> w) {
    return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z), w.value_or(v.w)};
}

engine::Vec2 RotateRad(engine::Vec2 v, float radians) {
    float c = std::cos(radians);
    float s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

engine::Vec2 RotateDeg(engine::Vec2 v, float degrees) {
    return RotateRad(v, degrees * kDegToRad);
}

engine::Vec2 CreateVector2AngleRad(float radians) {
    return {std::cos(radians), std::sin(radians)};
}

engine::Vec2 CreateVector2AngleDeg(float degrees) {
    return CreateVector2AngleRad(degrees * kDegToRad);
}

float GetAngleRad(engine::Vec2 v) {
    // atan2 uses both signs to pick the quadrant: (-1, 1) gives 3/4 pi, where y / x alone would
    // suggest -1/4 pi.
    return std::atan2(v.y, v.x);
}

float GetAngleDeg(engine::Vec2 v) {
    return std::atan2(v.y, v.x) * kRadToDeg;
}

engine::Vec2 EasedLerpVector2(engine::Vec2 current, engine::Vec2 target, float percentPerSecond, float deltaTime) {
    return current + (target - current) * EasedFactor(percentPerSecond, deltaTime);
}

engine::Vec3 EasedLerpVector3(engine::Vec3 current, engine::Vec3 target, float percentPerSecond, float deltaTime) {
    return current + (target - current) * EasedFactor(percentPerSecond, deltaTime);
}

engine::Vec4 EasedLerpVector4(engine::Vec4 current, engine::Vec4 target, float percentPerSecond, float deltaTime) {
    return current + (target - current) * EasedFactor(percentPerSecond, deltaTime);
}

engine::Vec2 CalculateCentroid(std::span<const engine::Vec2> points) {
    return Centroid(points);
}
engine::Vec3 CalculateCentroid(std::span<const engine::Vec3> points) {
    return Centroid(points);
}
engine::Vec4 CalculateCentroid(std::span<const engine::Vec4> points) {
    return Centroid(points);
}

} // namespace TorvaneFramework::Runtime::Extensions
