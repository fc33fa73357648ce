/*
 * Gives the blob shadows a callback that casts a ray straight down through the default ray-cast
 * layers and reports the first surface's point and normal.
 */
#include "game/flow/ground_probe.h"

#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/blob_shadow.h"

void InstallGroundProbe() {
    engine::BlobShadow::SetGroundProbe(
        [](engine::Vec3 origin, float maxDistance, engine::Vec3& point, engine::Vec3& normal) {
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(origin, engine::Vec3(0, -1, 0), maxDistance,
                                          engine::Physics::kDefaultRaycastLayers, hit,
                                          engine::QueryTriggerInteraction::Ignore)) {
                // On a miss `point` and `normal` keep the caller's values.
                return false;
            }
            point = hit.point;
            normal = hit.normal;
            return true;
        });
}
