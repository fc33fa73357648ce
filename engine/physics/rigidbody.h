#pragma once
/// `Rigidbody`: puts its object (and the colliders on it and on its descendants) under physics
/// control. A dynamic body is moved by gravity, forces and contacts, and its pose is written back to
/// the transform after every fixed step. A kinematic body is moved only by code (its transform or
/// `MovePosition`) and pushes dynamic bodies out of its way. Both report contacts and triggers.
///
/// Setting the transform of a body by code teleports it and keeps its velocity. The values below
/// can be read and written at any time, also inside physics hooks; writes reach the simulation at
/// the next fixed step. See docs/physics.md for the kinematic and gravity switches.

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"
#include "engine/physics/force_mode.h"
#include "engine/physics/rigidbody_constraints.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodyEntry;
class PhysicsWorldImpl;
} // namespace detail

class Rigidbody : public Component {
    ENGINE_COMPONENT(Rigidbody)

    Rigidbody() = default;
    ~Rigidbody() override;

    /// Mass in kilograms (default 1; values below 0.0001 are raised to it).
    float Mass() const { return mass_; }
    void SetMass(float mass);
    /// Linear drag: the velocity shrinks by 1 / (1 + drag * dt) every step (default 0).
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    /// Angular drag, as `Drag` for the angular velocity (default 0.05).
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    /// Whether the world's gravity accelerates the body. Switching it keeps the current velocity.
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    /// A kinematic body follows its transform and ignores forces and gravity. Switching it either
    /// way sets the velocity to zero.
    bool IsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    /// Axes that forces, contacts and velocity writes cannot move or turn the body along/about.
    RigidbodyConstraints Constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);

    /// Linear velocity in metres per second (world space). Zero for kinematic bodies; writes to a
    /// kinematic body are ignored.
    Vec3 Velocity() const { return velocity_; }
    void SetVelocity(Vec3 velocity);
    /// Angular velocity in degrees per second about the world axes.
    Vec3 AngularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(Vec3 degreesPerSecond);

    /// Adds a force, acceleration, impulse or velocity change (see ForceMode) at the centre of mass.
    /// Impulses and velocity changes show in `Velocity()` at once; forces and accelerations act
    /// during the next fixed step only. Ignored for kinematic bodies.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);

    /// Moves the body to a world position at the next fixed step. A kinematic body gets there with
    /// the matching velocity (so it pushes what is in the way); a dynamic body is teleported.
    void MovePosition(Vec3 position);
    /// As MovePosition, for the rotation.
    void MoveRotation(Quat rotation);

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class detail::PhysicsWorldImpl;
    void Changed();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;

    // Runtime state (not serialised): rebuilt whenever the body enters the world.
    detail::BodyEntry* entry_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
    Vec3 force_{0.0f};
    bool velocityDirty_ = false;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vec3 movePosition_{0.0f};
    Quat moveRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace engine
