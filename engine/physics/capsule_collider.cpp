/*
 * Keeps a capsule's radius, height and axis, and queues a rebuild when a setter really changes
 * one. Field visiting works on copies and hands them to the same setters. World bounds come from
 * the two cap centres instead of the local box's corners, so they stay tight when the capsule is
 * rotated.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
    if (radius != radius_) {
        radius_ = radius;
        ShapeChanged();
    }
}

void CapsuleCollider::SetHeight(float height) {
    if (height != height_) {
        height_ = height;
        ShapeChanged();
    }
}

void CapsuleCollider::SetDirection(int axis) {
    // The axis indexes a Vec3 in both bounds methods, so it must stay within 0 to 2; 5 becomes 2.
    axis = std::clamp(axis, 0, 2);
    if (axis != direction_) {
        direction_ = axis;
        ShapeChanged();
    }
}

void CapsuleCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    float radius = radius_;
    float height = height_;
    int direction = direction_;
    Field(v, "radius", radius);
    Field(v, "height", height);
    Field(v, "direction", direction);
    SetRadius(radius);
    SetHeight(height);
    SetDirection(direction);
}

detail::ShapeDesc CapsuleCollider::Describe() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeDesc::Kind::Capsule;
    d.radius = radius_;
    d.height = height_;
    d.direction = direction_;
    return d;
}

Bounds CapsuleCollider::LocalBounds() const {
    float r = std::abs(radius_);
    Vec3 size(2.0f * r);
    size[direction_] = std::max(std::abs(height_), 2.0f * r);
    return Bounds(Center(), size);
}

Bounds CapsuleCollider::GetBounds() const {
    // The same scaling rule as the shape: the radius follows the larger cross-axis scale.
    Vec3 s = glm::abs(transform()->LossyScale());
    int a = direction_;
    float r = std::abs(radius_) * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    // Radius 0.5, height 2, axis 1 and scale (1, 3, 2) give r = 1 and half = 3, so the cap centres
    // lie 2 either side of c. A short capsule gets half = r, and both meet at c.
    float half = std::max(std::abs(height_) * s[a] * 0.5f, r);
    Vec3 axis(0.0f);
    axis[a] = 1.0f;
    Vec3 dir = transform()->Rotation() * axis;
    Vec3 c = transform()->TransformPoint(Center());
    Vec3 e1 = c + dir * (half - r);
    Vec3 e2 = c - dir * (half - r);
    return Bounds::FromMinMax(glm::min(e1, e2) - Vec3(r), glm::max(e1, e2) + Vec3(r));
}

} // namespace engine
