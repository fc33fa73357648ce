/*
 * Describes a sphere by its unscaled radius and computes its bounds with the rule the shape
 * builder uses: the absolute radius times the largest absolute scale axis.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
    if (radius != radius_) {
        radius_ = radius;
        ShapeChanged();
    }
}

void SphereCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    float radius = radius_;
    Field(v, "radius", radius);
    SetRadius(radius);
}

detail::ShapeDesc SphereCollider::Describe() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeDesc::Kind::Sphere;
    d.radius = radius_;
    return d;
}

Bounds SphereCollider::LocalBounds() const {
    return Bounds(Center(), Vec3(2.0f * std::abs(radius_)));
}

Bounds SphereCollider::GetBounds() const {
    // Radius 0.5 under scale (1, -3, 2) gives r = 1.5, a box 3 units wide on each axis. Rotation
    // does not matter for a sphere.
    Vec3 s = glm::abs(transform()->LossyScale());
    float r = std::abs(radius_) * std::max({s.x, s.y, s.z});
    return Bounds(transform()->TransformPoint(Center()), Vec3(2.0f * r));
}

} // namespace engine
