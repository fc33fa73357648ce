/*
 * Finds the object or transform behind a collision or raycast hit through its collider reference
 * at each call, returning null when that reference yields no collider.
 */
#include "engine/physics/collision.h"

#include "engine/core/game_object.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

GameObject* Collision::gameObject() const {
    Collider* c = collider_.Get();
    return c ? c->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    Collider* c = collider_.Get();
    return c ? c->transform() : nullptr;
}

Transform* RaycastHit::transform() const {
    Collider* c = collider.Get();
    return c ? c->transform() : nullptr;
}

} // namespace engine
