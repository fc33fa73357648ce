#pragma once
/// `CapsuleCollider`: a capsule around `Center()` along one local axis. `Height()` is the total
/// length including both hemispherical caps; a height below twice the radius gives a sphere.
/// The radius scales with the larger of the two other axes' scale, the height with the axis's own.

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)

    /// Radius in local units (default 0.5).
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    /// Total height in local units, caps included (default 2).
    float Height() const { return height_; }
    void SetHeight(float height);
    /// The capsule's axis: 0 = local x, 1 = local y (default), 2 = local z.
    int Direction() const { return direction_; }
    void SetDirection(int axis);

    engine::Bounds GetBounds() const override;
    void VisitFields(FieldVisitor& v) override;
    detail::ShapeDesc Describe() const override;

protected:
    engine::Bounds LocalBounds() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace engine
