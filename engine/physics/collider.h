#pragma once
/// `Collider`: the base of every collision shape component (box, sphere, capsule, mesh).
///
/// A collider without a `Rigidbody` on its object or on an ancestor is static. A collider under a
/// body (on the body's object or on any descendant without a nearer body) is part of that body and
/// moves with it. A trigger collider detects overlaps without a collision response. Changes made at
/// run time (centre, size, trigger flag, enable switch) take effect at the next fixed step.

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"
#include "engine/physics/detail/shape_desc.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace detail {
struct ColliderEntry;
class PhysicsWorldImpl;
} // namespace detail

class Collider : public Component {
public:
    ~Collider() override;

    /// A trigger reports OnTriggerEnter/Stay/Exit and lets everything pass through it.
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    /// Centre of the shape in the object's local space (before the object's scale is applied).
    Vec3 Center() const { return center_; }
    void SetCenter(Vec3 center);
    /// Surface friction in [0, 1]; the friction of a contact is the product of both sides' values.
    /// A body uses the values of its first solid collider.
    float Friction() const { return friction_; }
    void SetFriction(float friction);
    /// Restitution in [0, 1]; a contact bounces by the product of both sides' values.
    float Bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    /// The enabled rigid body this collider belongs to (on its object or the nearest ancestor with
    /// one), or null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    /// World-space axis-aligned box around the shape, from the current transform.
    virtual engine::Bounds GetBounds() const;

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() final;
    void OnDisable() final;

    /// Engine internal: the shape the physics world builds for this collider.
    virtual detail::ShapeDesc Describe() const = 0;

protected:
    /// Box around the shape in the object's local space (centre included, scale not applied).
    virtual engine::Bounds LocalBounds() const = 0;
    /// Tells the physics world that the shape changed; it is rebuilt at the next fixed step.
    void ShapeChanged();

private:
    friend class detail::PhysicsWorldImpl;
    detail::ColliderEntry* entry_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    Vec3 center_{0.0f};
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
};

} // namespace engine
