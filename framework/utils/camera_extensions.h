#pragma once
/// Extension helpers on cameras: visibility of a box, and the size of the view at a distance.

#include "engine/math/types.h"

namespace engine {
class Camera;
}

namespace TorvaneFramework::Runtime::Extensions {

/// True when the box lies at least partly inside the camera's view frustum (the six planes).
bool IsObjectVisible(const engine::Camera& camera, const engine::Bounds& bounds);
/// Width and height in world units of the view at `distance` in front of the camera:
/// h = 2 * distance * tan(fov / 2); w = aspect * h, with the camera's own aspect when 0 is given.
engine::Vec2 CalculateViewportWorldSizeAtDistance(const engine::Camera& camera, float distance,
                                                  float aspectRatio = 0.0f);

} // namespace TorvaneFramework::Runtime::Extensions
