#include "framework/utils/collider_extensions.h"

#include "engine/core/random.h"
#include "engine/physics/collider.h"

namespace TorvaneFramework::Runtime::Extensions {

engine::Vec3 RandomPointInsideBounds(const engine::Collider& collider) {
    engine::Bounds b = collider.bounds();
    engine::Vec3 mn = b.min();
    engine::Vec3 mx = b.max();
    return {engine::Random::Range(mn.x, mx.x), engine::Random::Range(mn.y, mx.y), engine::Random::Range(mn.z, mx.z)};
}

engine::Bounds CombineColliderBounds(std::span<engine::Collider* const> colliders) {
    engine::Bounds out;
    bool first = true;
    for (engine::Collider* c : colliders) {
        if (!c) {
            continue;
        }
        if (first) {
            out = c->bounds();
            first = false;
        } else {
            out.Encapsulate(c->bounds());
        }
    }
    return out;
}

} // namespace TorvaneFramework::Runtime::Extensions
