#pragma once
/// Extension helpers on colliders: a random point in a collider's world box, and the box that
/// encloses several colliders.

#include <span>

#include "engine/math/types.h"

namespace engine {
class Collider;
}

namespace TorvaneFramework::Runtime::Extensions {

/// A point drawn uniformly, coordinate by coordinate, between the minimum and maximum of the
/// collider's world bounding box. Only this 3D form exists: the engine has no 2D physics, so there
/// is no 2D collider for the 2D form (which would answer a 2-vector) to take.
engine::Vec3 RandomPointInsideBounds(const engine::Collider& collider);
/// The world box enclosing every collider: starts from the first collider's box and grows it.
/// Null entries are skipped; no collider gives an empty box at the origin.
engine::Bounds CombineColliderBounds(std::span<engine::Collider* const> colliders);

} // namespace TorvaneFramework::Runtime::Extensions
