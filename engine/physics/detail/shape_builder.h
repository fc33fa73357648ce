#pragma once
// Builds Bullet shapes from collider descriptions. Physics .cpp files only.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/detail/shape_desc.h"

namespace engine::detail {

/// Triangle data a Bullet mesh shape points into; it must outlive the shape.
struct MeshStore {
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

/// A shape for `desc` under the absolute scale `scale`, or null when the description has no valid
/// shape (an error line names `owner`). `convexOnly` asks for the convex hull of a mesh.
std::unique_ptr<btCollisionShape> BuildShape(const ShapeDesc& desc, Vec3 scale, bool convexOnly,
                                             std::unique_ptr<MeshStore>& store, const std::string& owner);

} // namespace engine::detail
