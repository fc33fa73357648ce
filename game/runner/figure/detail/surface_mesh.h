#pragma once
// The figure's working mesh: a surface with the per-vertex data a skinned mesh needs, built by the
// generators and turned into an engine Mesh at the end.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/mesh.h"
#include "game/runner/figure/detail/sdf.h"

namespace figure_detail {

/// A triangle surface with skin weights, blend-shape offsets and a material slot per triangle.
struct SurfaceMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<engine::BoneWeight> weights;
    /// Per blend shape: its name and per-vertex position and normal offsets at weight 100.
    std::vector<std::string> shapeNames;
    std::vector<std::vector<Vec3>> shapePositions;
    std::vector<std::vector<Vec3>> shapeNormals;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::vector<int> slots;

    size_t VertexCount() const { return positions.size(); }
    /// Appends `other` (same blend shapes, in the same order) and returns the index offset.
    std::uint32_t Append(const SurfaceMesh& other);
    /// Keeps only the triangles `keep` accepts and drops the vertices no triangle uses.
    void KeepTriangles(const std::function<bool(size_t triangle)>& keep);
};

/// Surface nets over the box [lo, hi] with cells of `h`: vertices pulled onto the surface, normals
/// from the distance gradient, triangles facing outward. No weights or shapes yet.
SurfaceMesh Extract(const Sdf& sdf, Vec3 lo, Vec3 hi, float h);

/// Cuts every triangle that `field` crosses along the field's zero line (linear along each edge),
/// so a boundary drawn by the field runs smoothly through the triangles instead of along their
/// edges. New vertices interpolate every stream; an edge cut by two triangles gets one vertex.
/// With `where`, only triangles whose centre it accepts are cut (for a field that is only meant
/// near one part of the body).
void SplitAlong(SurfaceMesh& s, const std::function<float(Vec3)>& field, const std::function<bool(Vec3)>& where = {});

/// The field at each triangle's centre (after SplitAlong a triangle lies on one side).
float CentreValue(const SurfaceMesh& s, size_t triangle, const std::function<float(Vec3)>& field);

/// Offsets that move each vertex onto the zero set of `changed` (along its normal where the new
/// surface crosses that line, else along the changed surface's gradient), added as a blend shape.
void AddShape(SurfaceMesh& s, const std::string& name, const Sdf& changed);

/// Builds the engine mesh: `slotCount` sub-meshes, the rig's bind poses.
std::shared_ptr<engine::Mesh> ToMesh(const SurfaceMesh& s, const std::string& name, int slotCount,
                                     std::vector<engine::Mat4> bindposes);

} // namespace figure_detail
