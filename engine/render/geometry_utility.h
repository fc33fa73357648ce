#pragma once
/// Planes and view-frustum tests for visibility checks.

#include <array>

#include "engine/math/types.h"

namespace engine {

class Camera;

/// A plane: the points p with dot(normal, p) + distance = 0. The normal points to the positive side.
struct Plane {
    Vec3 normal{0, 1, 0};
    float distance = 0.0f;

    Plane() = default;
    Plane(Vec3 n, float d) : normal(n), distance(d) {}
    /// The plane through `point` with normal `n` (normalised here).
    static Plane FromNormalAndPoint(Vec3 n, Vec3 point);
    /// Signed distance of `p` (positive on the normal's side).
    float GetDistanceToPoint(Vec3 p) const { return glm::dot(normal, p) + distance; }
    /// True when `p` is on the normal's side.
    bool GetSide(Vec3 p) const { return GetDistanceToPoint(p) > 0.0f; }
};

/// Frustum planes and box tests.
class GeometryUtility {
public:
    /// The six planes of the camera's view frustum in world space, normals pointing inwards, in
    /// the order left, right, bottom, top, near, far.
    static std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera);
    /// The same from a world-to-clip matrix (projection * view, OpenGL clip space).
    static std::array<Plane, 6> CalculateFrustumPlanes(const Mat4& worldToClip);
    /// True when the box is inside or crosses the frustum (false only when it is wholly outside
    /// one plane; boxes near corners may pass, as usual for this test).
    static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
};

} // namespace engine
