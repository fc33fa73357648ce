/*
 * Implements range mapping, dead zones, angle wrapping, easing and a line-plane intersection as
 * functions that keep no state. The one outside input is the engine's frame time, which the two
 * easing functions read when deltaTime is exactly 0. MapClampedJoystick maps to [-1, 1] first and
 * then hands the result to ApplyJoystickDeadzone. Callers must pass distinct source bounds,
 * because their difference is a divisor.
 */
#include "framework/utils/math_util.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace TorvaneFramework::Runtime::Utils {

namespace {

// Past this magnitude the step-by-360 loops below would take very long (or never end, once 360
// is below half an ulp), so the angle is first reduced exactly with fmod. Within it the loops
// give the same bits as always.
constexpr float kLoopLimit = 36000.0f;

// Powers are taken in double and rounded once, as the engine's float helpers do.
float PowF(float base, float exponent) {
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

float FrameTimeIfZero(float deltaTime) {
    return deltaTime == 0.0f ? engine::Time::DeltaTime() : deltaTime;
}

} // namespace

float MathUtil::MapClamped(float sourceValue, float sourceMin, float sourceMax, float targetMin, float targetMax) {
    float t = engine::math::Clamp01((sourceValue - sourceMin) / (sourceMax - sourceMin));
    return targetMin + (targetMax - targetMin) * t;
}

float MathUtil::ApplyJoystickDeadzone(float value, float deadzone, bool fullRangeBetweenDeadzoneAndOne) {
    if (std::abs(value) <= deadzone) {
        return 0.0f;
    }
    if (!fullRangeBetweenDeadzoneAndOne || deadzone <= 0.0f) {
        return value;
    }
    if (value >= 0.0f) {
        return std::min((value - deadzone) / (1.0f - deadzone), 1.0f);
    }
    // Mirrors the positive branch, measured from the -1 end: with deadzone 0.2, -0.6 gives 0.4 /
    // 0.8 - 1 = -0.5, just as 0.6 gives 0.5.
    return engine::math::Clamp01((value + 1.0f) / (1.0f - deadzone)) - 1.0f;
}

float MathUtil::MapClampedJoystick(float sourceValue, float sourceMin, float sourceMax, float deadzone,
                                   bool fullRangeBetweenDeadzoneAndOne) {
    float t = (sourceValue - sourceMin) / (sourceMax - sourceMin);
    float m = t < 0.0f ? -1.0f : 2.0f * std::min(t, 1.0f) - 1.0f;
    if (deadzone > 0.0f) {
        return ApplyJoystickDeadzone(m, deadzone, fullRangeBetweenDeadzoneAndOne);
    }
    return m;
}

float MathUtil::GetCenterAngleDeg(float angle1, float angle2) {
    float diff = angle2 - angle1;
    // Wraps the difference into one turn: from 350 to 10 it is -340 + 360 = 20. A difference of
    // exactly 180 stays positive, so the centre is then angle1 + 90.
    float d = engine::math::Clamp(diff - std::floor(diff / 360.0f) * 360.0f, 0.0f, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    }
    return angle1 + d / 2.0f;
}

float MathUtil::NormalizeAngleDeg360(float angle) {
    if (angle < -kLoopLimit) {
        angle = std::fmod(angle, 360.0f);
    }
    while (angle < 0.0f) {
        angle += 360.0f;
    }
    // Has to follow the loop: a tiny negative angle such as -0.000001 rounds to exactly 360 when
    // 360 is added, and fmod turns that into 0.
    if (angle >= 360.0f) {
        angle = std::fmod(angle, 360.0f);
    }
    return angle;
}

float MathUtil::NormalizeAngleDeg180(float angle) {
    // An infinite angle becomes NaN here, and NaN fails both loop conditions, so the loops end at
    // once.
    if (std::abs(angle) > kLoopLimit || !std::isfinite(angle)) {
        angle = std::fmod(angle, 360.0f);
    }
    while (angle < -180.0f) {
        angle += 360.0f;
    }
    while (angle >= 180.0f) {
        angle -= 360.0f;
    }
    return angle;
}

float MathUtil::EasedLerpFactor(float factor, float deltaTime) {
    return 1.0f - PowF(1.0f - factor, FrameTimeIfZero(deltaTime));
}

float MathUtil::EasedLerp(float current, float target, float percentPerSecond, float deltaTime) {
    // With percentPerSecond 0.5, one step of 1 s leaves half the distance; two steps of 0.5 s
    // leave 0.7071 each, which multiplies to the same half.
    float f = engine::math::Clamp01(1.0f - PowF(1.0f - percentPerSecond, FrameTimeIfZero(deltaTime)));
    return current + (target - current) * f;
}

engine::Vec3 MathUtil::GetIntersection(engine::Vec3 point, engine::Vec3 direct, engine::Vec3 planeNormal,
                                       engine::Vec3 planePoint) {
    float length = glm::length(direct);
    engine::Vec3 d = length > 0.00001f ? direct / length : engine::Vec3(0.0f);
    // d has unit length, so t is the signed distance from point to the plane along d.
    float t = glm::dot(planeNormal, planePoint - point) / glm::dot(planeNormal, d);
    return point + d * t;
}

} // namespace TorvaneFramework::Runtime::Utils
