/*
 * Keeps a body's settings and requested motion in plain fields and notifies the physics world
 * about changes. Setting changes are compared with the stored value and go through Changed, while
 * velocities and move targets are only stored and flagged for the world implementation, which is a
 * friend. Enabling adds the body to the world system, disabling removes it, and the destructor
 * handles a body that still has an entry.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/detail/physics_world_impl.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

// Only the position flags matter here: (3, 4, 5) with FreezePositionY becomes (3, 0, 5).
Vec3 Masked(Vec3 v, RigidbodyConstraints c) {
    if (HasConstraint(c, RigidbodyConstraints::FreezePositionX)) {
        v.x = 0.0f;
    }
    if (HasConstraint(c, RigidbodyConstraints::FreezePositionY)) {
        v.y = 0.0f;
    }
    if (HasConstraint(c, RigidbodyConstraints::FreezePositionZ)) {
        v.z = 0.0f;
    }
    return v;
}

} // namespace

Rigidbody::~Rigidbody() {
    if (entry_ && world_) {
        world_->Impl().ForgetBody(*this);
    }
}

void Rigidbody::OnEnable() {
    World* w = GetWorld();
    if (!w) {
        return;
    }
    world_ = &w->GetOrAddSystem<PhysicsWorld>();
    world_->Impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_) {
        world_->Impl().RemoveBody(*this);
    }
}

void Rigidbody::Changed() {
    // Without an entry there is nothing to notify, so setters called before the body is added just
    // store their value.
    if (entry_ && world_) {
        world_->Impl().BodyChanged(*this);
    }
}

void Rigidbody::SetMass(float mass) {
    // The floor keeps the impulse division in AddForce away from zero. Clamping before the
    // comparison means that setting 0 twice reports one change at most.
    mass = std::max(mass, 1.0e-4f);
    if (mass != mass_) {
        mass_ = mass;
        Changed();
    }
}

void Rigidbody::SetDrag(float drag) {
    drag = std::max(drag, 0.0f);
    if (drag != drag_) {
        drag_ = drag;
        Changed();
    }
}

void Rigidbody::SetAngularDrag(float drag) {
    drag = std::max(drag, 0.0f);
    if (drag != angularDrag_) {
        angularDrag_ = drag;
        Changed();
    }
}

void Rigidbody::SetUseGravity(bool use) {
    if (use != useGravity_) {
        useGravity_ = use;
        Changed();
    }
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) {
        return;
    }
    isKinematic_ = kinematic;
    // Neither direction carries a velocity over: a kinematic body has none, and a body released
    // from kinematic control starts at rest (the game adds what it wants after the switch).
    velocity_ = Vec3(0.0f);
    angularVelocity_ = Vec3(0.0f);
    force_ = Vec3(0.0f);
    velocityDirty_ = true;
    Changed();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    if (constraints != constraints_) {
        constraints_ = constraints;
        // Masked at once, so that Velocity() stops reporting motion along an axis that has just
        // been frozen.
        velocity_ = Masked(velocity_, constraints_);
        velocityDirty_ = true;
        Changed();
    }
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    if (isKinematic_) {
        return;
    }
    velocity_ = Masked(velocity, constraints_);
    velocityDirty_ = true;
}

void Rigidbody::SetAngularVelocity(Vec3 degreesPerSecond) {
    if (isKinematic_) {
        return;
    }
    angularVelocity_ = degreesPerSecond;
    velocityDirty_ = true;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic_) {
        return;
    }
    switch (mode) {
    case ForceMode::Force:
        force_ += force;
        break;
    case ForceMode::Acceleration:
        // Stored as a force using the mass at the time of the call: 2 m/s^2 on 3 kg adds 6 N.
        force_ += force * mass_;
        break;
    case ForceMode::Impulse:
        // An impulse of 10 N s on 2 kg adds 5 m/s. Going through SetVelocity applies the frozen
        // axes and sets the dirty flag.
        SetVelocity(velocity_ + force / mass_);
        break;
    case ForceMode::VelocityChange:
        SetVelocity(velocity_ + force);
        break;
    }
}

void Rigidbody::MovePosition(Vec3 position) {
    // A later call replaces an earlier target. Position and rotation have separate flags, so
    // either can be moved alone.
    movePosition_ = position;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(Quat rotation) {
    moveRotation_ = rotation;
    hasMoveRotation_ = true;
}

void Rigidbody::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    // The visitor works on copies that then pass through the setters, so loaded values are clamped
    // and reported like values set by code. A visitor that only reads leaves them equal, and the
    // setters do nothing.
    float mass = mass_;
    float drag = drag_;
    float angularDrag = angularDrag_;
    bool useGravity = useGravity_;
    bool isKinematic = isKinematic_;
    RigidbodyConstraints constraints = constraints_;
    Field(v, "mass", mass);
    Field(v, "drag", drag);
    Field(v, "angularDrag", angularDrag);
    Field(v, "useGravity", useGravity);
    Field(v, "isKinematic", isKinematic);
    Field(v, "constraints", constraints);
    SetMass(mass);
    SetDrag(drag);
    SetAngularDrag(angularDrag);
    SetUseGravity(useGravity);
    SetIsKinematic(isKinematic);
    SetConstraints(constraints);
}

} // namespace engine
