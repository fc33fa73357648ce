/*
 * Holds the process-wide physics settings and forwards ray casts to the current world's
 * simulation. The settings live in static storage, so they can be used before a world exists.
 */
#include "engine/physics/physics.h"

#include "engine/core/world.h"
#include "engine/physics/detail/layer_matrix.h"
#include "engine/physics/detail/physics_world_impl.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
Vec3 g_gravity{0.0f, -9.81f, 0.0f};
bool g_queriesHitTriggers = true;
} // namespace

namespace detail {
std::array<LayerMask, Layers::kCount>& LayerMatrix() {
    // Built on first use, so callers in other files do not depend on static initialisation order.
    // Bit b of entry a says that layers a and b collide.
    static std::array<LayerMask, Layers::kCount> matrix = [] {
        std::array<LayerMask, Layers::kCount> m{};
        m.fill(Layers::kAll);
        return m;
    }();
    return matrix;
}
} // namespace detail

Vec3 Physics::Gravity() {
    return g_gravity;
}
void Physics::SetGravity(Vec3 gravity) {
    g_gravity = gravity;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) {
        return;
    }
    auto& m = detail::LayerMatrix();
    // Both rows change together to keep the matrix symmetric: ignoring 3 and 5 clears bit 5 of row
    // 3 and bit 3 of row 5.
    if (ignore) {
        m[static_cast<size_t>(a)] &= ~Layers::Bit(b);
        m[static_cast<size_t>(b)] &= ~Layers::Bit(a);
    } else {
        m[static_cast<size_t>(a)] |= Layers::Bit(b);
        m[static_cast<size_t>(b)] |= Layers::Bit(a);
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    // An out-of-range layer collides with nothing, so it reads as ignored here.
    return !LayersCollide(a, b);
}

bool Physics::LayersCollide(int a, int b) {
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) {
        return false;
    }
    return detail::LayerPairCollides(a, b);
}

bool Physics::QueriesHitTriggers() {
    return g_queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    g_queriesHitTriggers = hit;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layerMask, RaycastHit& hit,
                      QueryTriggerInteraction triggers) {
    World* w = World::CurrentOrNull();
    PhysicsWorld* pw = w ? w->GetSystem<PhysicsWorld>() : nullptr;
    // A missing world or physics system counts as no hit and leaves `hit` untouched.
    return pw && pw->Impl().Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

} // namespace engine
