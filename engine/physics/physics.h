#pragma once
/// `Physics`: global settings and queries of the 3D physics world — gravity, the layer collision
/// matrix and ray casts. Settings are process-wide (they survive scene and world changes) and may
/// be changed at any time; they take effect at the next fixed step.

#include <limits>

#include "engine/core/layers.h"
#include "engine/math/types.h"
#include "engine/physics/query_trigger_interaction.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class Physics {
public:
    /// Layer 2, "Ignore Raycast", is left out of the default ray mask.
    static constexpr LayerMask kDefaultRaycastLayers = ~(1u << 2);
    static constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
    /// Ray casts longer than this (metres) are shortened to it.
    static constexpr float kMaxRayLength = 1.0e6f;

    /// World gravity in m/s^2 (default (0, -9.81, 0)).
    static Vec3 Gravity();
    static void SetGravity(Vec3 gravity);

    /// Makes colliders on layers `a` and `b` pass through each other without notifications (or
    /// undoes it). The matrix is symmetric and starts with every pair colliding.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    /// True when colliders on the two layers collide.
    static bool LayersCollide(int a, int b);

    /// Whether ray casts with QueryTriggerInteraction::UseGlobal report triggers (default true).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    /// Casts a ray from `origin` along `direction` (any length, not zero) for `maxDistance` metres
    /// against colliders whose object's layer is in `layerMask`; fills `hit` with the nearest hit
    /// and returns true, or returns false (leaving `hit` untouched) when nothing is hit. Rays
    /// starting inside a collider do not hit it. Sees the current poses of every collider, also of
    /// objects created or moved since the last step.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layerMask, RaycastHit& hit,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// As above without the hit record.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = std::numeric_limits<float>::infinity(),
                        LayerMask layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

} // namespace engine
