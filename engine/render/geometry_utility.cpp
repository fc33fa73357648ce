#include "engine/render/geometry_utility.h"

#include <cmath>

#include "engine/render/camera.h"

namespace engine {

Plane Plane::FromNormalAndPoint(Vec3 n, Vec3 point) {
    n = glm::normalize(n);
    return Plane(n, -glm::dot(n, point));
}

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Camera& camera) {
    return CalculateFrustumPlanes(camera.ProjectionMatrix() * camera.WorldToCameraMatrix());
}

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Mat4& m) {
    // Gribb-Hartmann: each plane is the fourth row of the matrix plus or minus another row.
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> planes;
    for (int i = 0; i < 6; ++i) {
        Vec3 n(raw[i]);
        float len = glm::length(n);
        planes[static_cast<size_t>(i)] = len > 0.0f ? Plane(n / len, raw[i].w / len) : Plane(Vec3(0, 1, 0), 0.0f);
    }
    return planes;
}

bool GeometryUtility::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& b) {
    for (const Plane& p : planes) {
        // The box corner farthest along the normal; if even it is behind, the box is outside.
        float r = b.extents.x * std::fabs(p.normal.x) + b.extents.y * std::fabs(p.normal.y) +
                  b.extents.z * std::fabs(p.normal.z);
        if (p.GetDistanceToPoint(b.center) < -r) {
            return false;
        }
    }
    return true;
}

} // namespace engine
