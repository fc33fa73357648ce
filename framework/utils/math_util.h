#pragma once
/// Scalar helpers for games built on the framework: range mapping, joystick dead zones, angle
/// normalisation, frame-rate independent easing and a line-plane intersection. Angles in degrees.

#include "engine/math/types.h"

namespace TorvaneFramework::Runtime::Utils {

class MathUtil {
public:
    MathUtil() = delete;

    /// Maps sourceValue from [sourceMin, sourceMax] onto [targetMin, targetMax], clamped to the target range.
    static float MapClamped(float sourceValue, float sourceMin, float sourceMax, float targetMin, float targetMax);

    /// 0 inside the dead zone (|value| <= deadzone). Outside it the value passes unchanged, or, with
    /// fullRangeBetweenDeadzoneAndOne, is stretched so that the edge of the dead zone maps to 0 and
    /// +/-1 stays +/-1 (result in [-1, 1]).
    static float ApplyJoystickDeadzone(float value, float deadzone, bool fullRangeBetweenDeadzoneAndOne);

    /// Maps sourceValue from [sourceMin, sourceMax] onto [-1, 1] (clamped), then applies the dead
    /// zone when deadzone is positive.
    static float MapClampedJoystick(float sourceValue, float sourceMin, float sourceMax, float deadzone,
                                    bool fullRangeBetweenDeadzoneAndOne);

    /// The angle halfway along the shorter arc from angle1 to angle2 (not normalised: 350 and 10
    /// give 360).
    static float GetCenterAngleDeg(float angle1, float angle2);

    /// The angle in [0, 360).
    static float NormalizeAngleDeg360(float angle);
    /// The angle in [-180, 180).
    static float NormalizeAngleDeg180(float angle);

    /// 1 - (1 - factor)^deltaTime, not clamped. A deltaTime of 0 means the current frame time, so
    /// it then needs a running world.
    static float EasedLerpFactor(float factor, float deltaTime = 0.0f);

    /// Moves current toward target by the share of the remaining distance that percentPerSecond
    /// gives for deltaTime seconds (0: the current frame time), whatever the frame rate.
    static float EasedLerp(float current, float target, float percentPerSecond, float deltaTime = 0.0f);

    /// Where the line through point along direct meets the plane through planePoint with normal
    /// planeNormal. A direction parallel to the plane (or zero) gives non-finite coordinates.
    static engine::Vec3 GetIntersection(engine::Vec3 point, engine::Vec3 direct, engine::Vec3 planeNormal,
                                        engine::Vec3 planePoint);
};

} // namespace TorvaneFramework::Runtime::Utils
