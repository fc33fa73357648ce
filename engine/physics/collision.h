#pragma once
/// `Collision` and `ContactPoint`: what OnCollisionEnter/Stay/Exit receive. A Collision describes
/// the contact from the receiving object's side: "other" is the collider it touches.

#include <array>
#include <span>

#include "engine/core/ref.h"
#include "engine/math/types.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

class GameObject;
class Transform;

/// One point of a contact, in world space.
struct ContactPoint {
    /// The contact point (midway between the two surfaces).
    Vec3 point{0.0f};
    /// Unit normal pointing from the other collider towards this one.
    Vec3 normal{0.0f};
    /// Distance between the surfaces: negative while they overlap.
    float separation = 0.0f;
};

struct Collision {
    static constexpr int kMaxContacts = 4;

    /// The collider touched (null only if it was destroyed meanwhile).
    Collider* GetCollider() const { return collider_.Get(); }
    /// The object of the collider touched.
    GameObject* gameObject() const;
    Transform* transform() const;
    /// The rigid body the touched collider belongs to, or null when it is static.
    Rigidbody* GetRigidbody() const { return rigidbody_.Get(); }
    /// Velocity of the other body relative to this one (other minus this), m/s, measured before
    /// the step that found the contact.
    Vec3 RelativeVelocity() const { return relativeVelocity_; }
    /// Contact points, deepest first; empty in OnCollisionExit.
    int ContactCount() const { return count_; }
    const ContactPoint& GetContact(int index) const { return contacts_[static_cast<size_t>(index)]; }
    std::span<const ContactPoint> Contacts() const { return {contacts_.data(), static_cast<size_t>(count_)}; }

    // Engine internal: filled by the physics world.
    Ref<Collider> collider_;
    Ref<Rigidbody> rigidbody_;
    Vec3 relativeVelocity_{0.0f};
    std::array<ContactPoint, kMaxContacts> contacts_{};
    int count_ = 0;
};

} // namespace engine
