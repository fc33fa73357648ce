#pragma once
/// `SphereCollider`: a sphere of `Radius()` around `Center()`. Under a non-uniform scale the
/// radius grows with the largest axis.

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
    ENGINE_COMPONENT(SphereCollider)

    /// Radius in local units (default 0.5).
    float Radius() const { return radius_; }
    void SetRadius(float radius);

    engine::Bounds GetBounds() const override;
    void VisitFields(FieldVisitor& v) override;
    detail::ShapeDesc Describe() const override;

protected:
    engine::Bounds LocalBounds() const override;

private:
    float radius_ = 0.5f;
};

} // namespace engine
