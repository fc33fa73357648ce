/*
 * Holds a box's edge lengths, queues a rebuild when they change, and describes the box to the
 * physics world.
 */
#include "engine/physics/box_collider.h"

namespace engine {

void BoxCollider::SetSize(Vec3 size) {
    if (size != size_) {
        size_ = size;
        ShapeChanged();
    }
}

void BoxCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    Vec3 size = size_;
    Field(v, "size", size);
    SetSize(size);
}

detail::ShapeDesc BoxCollider::Describe() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeDesc::Kind::Box;
    d.size = size_;
    return d;
}

Bounds BoxCollider::LocalBounds() const {
    // abs keeps the extents non-negative: size (-2, 1, 1) gives (1, 0.5, 0.5).
    return Bounds(Center(), glm::abs(size_));
}

} // namespace engine
