#pragma once
/// `RaycastHit`: the result of `Physics::Raycast`. It may be kept: its references read null once
/// the collider or body is destroyed.

#include "engine/core/ref.h"
#include "engine/math/types.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

class Transform;

struct RaycastHit {
    /// The collider hit.
    Ref<Collider> collider;
    /// The body that collider belongs to, or null for a static collider.
    Ref<Rigidbody> rigidbody;
    /// World-space point where the ray met the surface.
    Vec3 point{0.0f};
    /// Unit surface normal at that point (world space, facing the ray's origin side).
    Vec3 normal{0.0f};
    /// Distance from the ray's origin to `point`, in metres.
    float distance = 0.0f;

    /// The transform of the collider's object, or null.
    Transform* transform() const;
};

} // namespace engine
