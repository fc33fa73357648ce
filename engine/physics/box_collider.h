#pragma once
/// `BoxCollider`: a box of `Size()` (full edge lengths, local space) around `Center()`.

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)

    /// Full edge lengths in local space (default 1, 1, 1).
    Vec3 Size() const { return size_; }
    void SetSize(Vec3 size);

    void VisitFields(FieldVisitor& v) override;
    detail::ShapeDesc Describe() const override;

protected:
    engine::Bounds LocalBounds() const override;

private:
    Vec3 size_{1.0f};
};

} // namespace engine
