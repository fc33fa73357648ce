#pragma once
// Signed-distance building blocks for the figure's generators (negative inside).

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/math/types.h"

namespace figure_detail {

using engine::Vec3;

/// A signed-distance function of model space.
using Sdf = std::function<float(Vec3)>;

/// Exact distance to the convex hull of two spheres (a, r1) and (b, r2).
inline float RoundCone(Vec3 p, Vec3 a, Vec3 b, float r1, float r2) {
    Vec3 ba = b - a;
    float l2 = glm::dot(ba, ba);
    float rr = r1 - r2;
    float a2 = l2 - rr * rr;
    float il2 = 1.0f / l2;
    Vec3 pa = p - a;
    float y = glm::dot(pa, ba);
    float z = y - l2;
    Vec3 xv = pa * l2 - ba * y;
    float x2 = glm::dot(xv, xv);
    float y2 = y * y * l2;
    float z2 = z * z * l2;
    auto sign = [](float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); };
    float k = sign(rr) * rr * rr * x2;
    if (sign(z) * a2 * z2 > k) {
        return std::sqrt(x2 + z2) * il2 - r2;
    }
    if (sign(y) * a2 * y2 < k) {
        return std::sqrt(x2 + y2) * il2 - r1;
    }
    return (std::sqrt(x2 * a2 * il2) + y * rr) * il2 - r1;
}

/// Approximate distance to an axis-aligned ellipsoid with centre `c` and radii `r`.
inline float Ellipsoid(Vec3 p, Vec3 c, Vec3 r) {
    Vec3 q = p - c;
    float k0 = glm::length(q / r);
    float k1 = glm::length(q / (r * r));
    if (k1 < 1e-9f) {
        return -std::min({r.x, r.y, r.z});
    }
    return k0 * (k0 - 1.0f) / k1;
}

/// Smooth union over a width of `k`.
inline float SMin(float a, float b, float k) {
    float h = std::max(k - std::fabs(a - b), 0.0f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}

/// Smooth intersection over a width of `k`.
inline float SMax(float a, float b, float k) {
    return -SMin(-a, -b, k);
}

/// A smooth |x| (rounded within `k` of zero).
inline float SoftAbs(float x, float k) {
    return std::sqrt(x * x + k * k) - k;
}

/// Central-difference gradient of `f` at `p`.
template <class F> Vec3 Gradient(const F& f, Vec3 p, float e = 0.0008f) {
    return Vec3(f(p + Vec3(e, 0, 0)) - f(p - Vec3(e, 0, 0)), f(p + Vec3(0, e, 0)) - f(p - Vec3(0, e, 0)),
                f(p + Vec3(0, 0, e)) - f(p - Vec3(0, 0, e))) /
           (2.0f * e);
}

} // namespace figure_detail
