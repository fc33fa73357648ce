/*
 * Provides the clamping, easing, angle and rotation arithmetic declared in the header. Angles stay
 * in degrees and become radians only around the trigonometric and GLM calls. Vectors too short to
 * give a direction are caught before dividing and yield a neutral result, such as a zero angle or
 * the identity rotation. No function keeps state: the velocity of SmoothDamp belongs to the
 * caller, who passes the same variable each step.
 */
#include "engine/math/mathf.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::math {

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float InverseLerp(float a, float b, float v) {
    if (a == b) {
        return 0.0f;
    }
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself ends the motion exactly: with maxDelta 3 and target 10, 2 goes
    // to 5, but 9 goes to 10 and not 12.
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + Sign(target - current) * maxDelta;
}

bool Approximately(float a, float b) {
    // The tolerance is a millionth of the larger magnitude, about 0.001 near 1000, with a floor of
    // roughly 9.5e-7 so that values near zero can still match.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8.0f);
}

float Repeat(float t, float length) {
    // floor, unlike fmod, wraps negatives upward: -30 with length 360 gives 330. The clamp catches
    // results that rounding pushes just outside the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the raw difference of -340 wraps to 20; from 10 to 350 it is 340, which
    // becomes -20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    }
    return d;
}

float LerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360.
    return a + DeltaAngle(a, b) * Clamp01(t);
}
float Sign(float v) {
    // Zero counts as positive, so the result is never 0.
    return v >= 0.0f ? 1.0f : -1.0f;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    // Critically damped spring, integrated with the usual rational approximation of exp(-x).
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Capping the distance caps the speed. With maxSpeed 10 and smoothTime 0.5, a goal 100 away is
    // treated as 5 away; `originalTo` keeps the real goal for the overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Do not overshoot the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        // `output` equals the goal here, so the velocity comes out as zero; the test avoids 0 / 0
        // when no time has passed.
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    float len = glm::length(change);
    // Limits the length rather than each axis, so the direction of travel is kept.
    if (len > maxChange && len > 0.0f) {
        change = change / len * maxChange;
    }
    target = current - change;
    Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    Vec3 output = target + (change + temp) * exp;
    // A positive dot product means the step ended beyond the goal, seen from where it began.
    if (glm::dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : Vec3(0.0f);
    }
    return output;
}

Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vec4 Lerp(Vec4 a, Vec4 b, float t) {
    return a + (b - a) * Clamp01(t);
}
Color Lerp(const Color& a, const Color& b, float t) {
    return Color::FromVec4(Lerp(a.ToVec4(), b.ToVec4(), t));
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    Vec3 d = target - current;
    float len = glm::length(d);
    // The zero test matters for a negative maxDistance, which passes the first test even at the
    // target and would then divide by zero.
    if (len <= maxDistance || len == 0.0f) {
        return target;
    }
    return current + d / len * maxDistance;
}

float Angle(Vec3 from, Vec3 to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) {
        return 0.0f;
    }
    // Rounding can push the cosine slightly past 1, where acos gives NaN.
    return std::acos(Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    float a = Angle(from, to);
    // Right to up about forward gives +90; about the opposite axis it gives -90.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -a : a;
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 n) {
    float sq = glm::dot(n, n);
    if (sq < kEpsilon) {
        return v;
    }
    // Dividing by the squared length lets `n` have any length: v (3, 4, 0) with n (0, 2, 0) gives
    // (3, 0, 0).
    return v - n * (glm::dot(v, n) / sq);
}

Quat AngleAxis(float degrees, Vec3 axis) {
    float len = glm::length(axis);
    if (len < 1e-12f) {
        return Quat(1, 0, 0, 0);
    }
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat Euler(Vec3 d) {
    return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward);
}

namespace {
float Wrap360(float deg) {
    // fmod keeps the sign, so -30 stays -30 and needs the added turn to become 330.
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) {
        r += 360.0f;
    }
    // fmod of a tiny negative number can round to exactly 360.
    if (r >= 360.0f) {
        r = 0.0f;
    }
    return r;
}
} // namespace

Vec3 EulerAngles(const Quat& q) {
    // For M = Ry * Rx * Rz: m12 = -sin(x), m02 / m22 give y, m10 / m11 give z (row, column).
    Mat3 m = glm::mat3_cast(glm::normalize(q));
    // GLM indexes the column first; this restores the row, column order of the formula above.
    auto at = [&](int row, int col) { return m[col][row]; };
    float sx = -at(1, 2);
    float x, y, z;
    // Near 90 degrees of pitch, y and z turn about the same axis, and the terms used in the other
    // branch shrink towards zero, so only their combined turn can be recovered.
    if (sx >= 0.99999f || sx <= -0.99999f) {
        // Gimbal lock: fold z into y.
        x = (sx > 0 ? 90.0f : -90.0f);
        z = 0.0f;
        y = std::atan2(-at(2, 0), at(0, 0)) * kRad2Deg;
    } else {
        x = std::asin(Clamp(sx, -1.0f, 1.0f)) * kRad2Deg;
        y = std::atan2(at(0, 2), at(2, 2)) * kRad2Deg;
        z = std::atan2(at(1, 0), at(1, 1)) * kRad2Deg;
    }
    return {Wrap360(x), Wrap360(y), Wrap360(z)};
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    if (glm::dot(forward, forward) < 1e-12f) {
        return Quat(1, 0, 0, 0);
    }
    Vec3 z = glm::normalize(forward);
    Vec3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-12f) {
        // Forward parallel to up: pick any perpendicular right axis.
        x = glm::cross(std::fabs(z.y) < 0.99f ? kUp : kForward, z);
    }
    x = glm::normalize(x);
    // Recomputed from the other two axes, so `up` need not be perpendicular to `forward`.
    Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(Mat3(x, y, z)));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    if (glm::dot(from, from) < 1e-12f || glm::dot(to, to) < 1e-12f) {
        return Quat(1, 0, 0, 0);
    }
    Vec3 f = glm::normalize(from);
    Vec3 t = glm::normalize(to);
    float d = glm::dot(f, t);
    if (d < -0.999999f) {
        // Opposite directions: half a turn about any axis perpendicular to `from`.
        Vec3 axis = glm::cross(kRight, f);
        // Happens when `from` lies along the right axis itself, which leaves no usable cross
        // product.
        if (glm::dot(axis, axis) < 1e-6f) {
            axis = glm::cross(kUp, f);
        }
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    Vec3 c = glm::cross(f, t);
    // 1 + cosine and the cross product, once normalised, encode half the angle, with no
    // trigonometry needed. For opposite directions both approach zero, hence the branch above.
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // Rotations within about 0.16 degrees count as equal. RotateTowards depends on this exact zero
    // to avoid dividing by a tiny angle.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    // With 90 degrees to go and a limit of 30, this covers a third of the way; the cap at 1
    // prevents overshooting.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Mat4 TRS(Vec3 position, const Quat& rotation, Vec3 scale) {
    Mat4 m = glm::mat4_cast(rotation);
    // Scaling the columns of the rotation equals R * S, so scale acts along the object's own axes
    // before it is turned.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

} // namespace engine::math
