#pragma once
/// `SplinePath`: a smooth curve through its points (a centripetal Catmull-Rom spline, so it does
/// not overshoot or loop between close points). The points are stored in the object's local space
/// and the curve is evaluated in world space, so moving the object moves the path. Distances are
/// measured along the curve in world units.

#include <vector>

#include "engine/core/type_registry.h"
#include "engine/math/types.h"

namespace engine {

/// The spline path component (see the top of this file).
class SplinePath : public Behaviour {
    ENGINE_COMPONENT(SplinePath)

    /// Control points in the object's local space; the curve passes through every one.
    const std::vector<Vec3>& Points() const { return points_; }
    void SetPoints(std::vector<Vec3> localPoints);
    /// Takes the points from the local positions of the object's children, in child order.
    void SetPointsFromChildren();
    /// Number of control points.
    int PointCount() const { return static_cast<int>(points_.size()); }
    /// A closed path runs from the last point back to the first.
    bool Closed() const { return closed_; }
    void SetClosed(bool c);

    /// Length of the curve in world units (0 with fewer than two points).
    float Length() const;
    /// The world point `distance` along the curve (clamped to [0, Length]; wrapped when closed).
    Vec3 GetPointAtDistance(float distance) const;
    /// The unit direction of travel at `distance` (+z for an empty path).
    Vec3 GetTangentAtDistance(float distance) const;
    /// The world point at fraction `t` (0..1) of the length.
    Vec3 GetPoint(float t) const { return GetPointAtDistance(t * Length()); }
    /// The distance along the curve of the point nearest to `worldPoint`.
    float GetClosestDistance(Vec3 worldPoint) const;
    /// The world position of control point `index`.
    Vec3 GetControlPoint(int index) const;

    /// Rebuilds the length table (done by itself when the points or the object's pose change).
    void Refresh() { dirty_ = true; }

    void VisitFields(FieldVisitor& v) override;

private:
    void Rebuild() const;
    Vec3 EvalSegment(int segment, float t) const;
    void Locate(float distance, int& segment, float& t) const;

    std::vector<Vec3> points_;
    bool closed_ = false;

    // Arc-length table in world space, rebuilt lazily.
    mutable std::vector<Vec3> world_;
    mutable std::vector<float> cumulative_; // per sample
    mutable Mat4 builtFor_{0.0f};
    mutable bool dirty_ = true;
};

} // namespace engine
