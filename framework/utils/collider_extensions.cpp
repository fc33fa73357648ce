/*
 * Works on the boxes that colliders report, never on their exact shapes, so a random point can lie
 * outside a round or slanted collider.
 */
#include "framework/utils/collider_extensions.h"

#include "engine/core/random.h"
#include "engine/physics/collider.h"

namespace TorvaneFramework::Runtime::Extensions {

engine::Vec3 RandomPointInsideBounds(const engine::Collider& collider) {
    engine::Bounds b = collider.GetBounds();
    engine::Vec3 mn = b.Min();
    engine::Vec3 mx = b.Max();
    return {engine::Random::Range(mn.x, mx.x), engine::Random::Range(mn.y, mx.y), engine::Random::Range(mn.z, mx.z)};
}

engine::Bounds CombineColliderBounds(std::span<engine::Collider* const> colliders) {
    engine::Bounds out;
    bool first = true;
    for (engine::Collider* c : colliders) {
        if (!c) {
            continue;
        }
        // The first box replaces `out` instead of growing it; otherwise the default box would pull
        // the result toward the origin.
        if (first) {
            out = c->GetBounds();
            first = false;
        } else {
            out.Encapsulate(c->GetBounds());
        }
    }
    return out;
}

} // namespace TorvaneFramework::Runtime::Extensions
