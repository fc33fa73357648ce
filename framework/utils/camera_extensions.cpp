/*
 * Answers two view questions from the camera's own values: a frustum test for a box, and the
 * view's extent at a distance.
 */
#include "framework/utils/camera_extensions.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/geometry_utility.h"

namespace TorvaneFramework::Runtime::Extensions {

bool IsObjectVisible(const engine::Camera& camera, const engine::Bounds& bounds) {
    return engine::GeometryUtility::TestPlanesAABB(engine::GeometryUtility::CalculateFrustumPlanes(camera), bounds);
}

engine::Vec2 CalculateViewportWorldSizeAtDistance(const engine::Camera& camera, float distance, float aspectRatio) {
    float aspect = aspectRatio == 0.0f ? camera.Aspect() : aspectRatio;
    // The factor turns degrees into radians: a 90 degree field at distance 10 gives 20 * tan(45) =
    // 20.
    float h = 2.0f * distance * std::tan(camera.FieldOfView() * 0.5f * 0.017453292f);
    return {aspect * h, h};
}

} // namespace TorvaneFramework::Runtime::Extensions
