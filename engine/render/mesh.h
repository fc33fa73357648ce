#pragma once
/// `Mesh`: triangle geometry shared by mesh renderers: vertex positions, normals, texture
/// coordinates, optional vertex colours, one index list per sub-mesh (each drawn with its own
/// material slot), and for skinned meshes bone weights, bind poses and blend shapes.
///
/// The data stays on the CPU; renderers upload a GPU copy lazily and refresh it when `Version()`
/// changes, so edit through the setters (or call `MarkChanged()` after editing in place).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/math/types.h"

namespace engine {

/// Up to four bones influencing one vertex; unused entries have weight 0.
struct BoneWeight {
    std::array<int, 4> boneIndex{0, 0, 0, 0};
    std::array<float, 4> weight{0.0f, 0.0f, 0.0f, 0.0f};
};

/// A morph target: per-vertex offsets reached at weight 100 (weights scale them linearly).
struct BlendShape {
    std::string name;
    std::vector<Vec3> deltaVertices;
    /// Optional (empty: normals are not changed by this shape).
    std::vector<Vec3> deltaNormals;
};

/// The mesh asset (see the top of this file).
class Mesh : public Asset {
public:
    Mesh() = default;

    // Vertex streams. Every non-empty stream must have one entry per vertex.
    const std::vector<Vec3>& Vertices() const { return vertices_; }
    void SetVertices(std::vector<Vec3> v);
    const std::vector<Vec3>& Normals() const { return normals_; }
    void SetNormals(std::vector<Vec3> n);
    const std::vector<Vec2>& UV() const { return uv_; }
    void SetUV(std::vector<Vec2> uv);
    /// Optional per-vertex colours, multiplied with the material colour.
    const std::vector<Color>& Colors() const { return colors_; }
    void SetColors(std::vector<Color> c);
    /// Number of vertices.
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    /// Exchanges the position and normal arrays with the given ones (for meshes rewritten every
    /// frame, so no storage is allocated); updates the bounds and the version.
    void SwapVertexStreams(std::vector<Vec3>& positions, std::vector<Vec3>& normals);

    // Sub-meshes (triangle index lists, three per triangle).
    /// Number of sub-meshes; SetSubMeshCount adds empty ones or drops the last ones.
    int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    /// Sets the triangles of sub-mesh `subMesh` (growing the sub-mesh count when needed).
    void SetTriangles(std::vector<std::uint32_t> indices, int subMesh = 0);
    /// Triangles of one sub-mesh (empty for an index out of range).
    const std::vector<std::uint32_t>& GetTriangles(int subMesh = 0) const;
    /// Number of triangles over all sub-meshes.
    size_t TriangleCount() const;

    // Skinning.
    /// Per-vertex bone weights (empty for a mesh that is not skinned).
    const std::vector<BoneWeight>& BoneWeights() const { return boneWeights_; }
    void SetBoneWeights(std::vector<BoneWeight> w);
    /// Inverse bind matrices: mesh space to each bone's space at bind time.
    const std::vector<Mat4>& Bindposes() const { return bindposes_; }
    void SetBindposes(std::vector<Mat4> b);

    // Blend shapes, addressed by index in the order they were added.
    /// Number of blend shapes.
    int BlendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
    /// Adds a shape; returns its index. `deltaNormals` may be empty.
    int AddBlendShape(std::string name, std::vector<Vec3> deltaVertices, std::vector<Vec3> deltaNormals = {});
    /// Shape `index` (must exist).
    const BlendShape& GetBlendShape(int index) const { return blendShapes_.at(static_cast<size_t>(index)); }
    /// Name of shape `index`, empty when out of range.
    std::string GetBlendShapeName(int index) const;
    /// Index of the named shape, -1 when there is none.
    int GetBlendShapeIndex(std::string_view name) const;
    /// Removes every blend shape.
    void ClearBlendShapes();

    /// Axis-aligned box around the vertices (updated by SetVertices and RecalculateBounds).
    const Bounds& GetBounds() const { return bounds_; }
    void RecalculateBounds();
    /// Smooth normals from the triangles (area-weighted average of the faces at each vertex).
    void RecalculateNormals();

    /// Empty when the mesh is consistent; otherwise a message naming the first problem (stream
    /// sizes, indices out of range, bone indices out of range, blend-shape sizes).
    std::string Validate() const;

    /// Counts changes (GPU copies refresh when it moves); MarkChanged after editing in place.
    std::uint64_t Version() const { return version_; }
    void MarkChanged() { ++version_; }
    /// Removes all geometry, skinning and blend shapes.
    void Clear();
    /// A deep copy (new identity, same data).
    std::shared_ptr<Mesh> Clone() const;

private:
    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<std::uint32_t>> subMeshes_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Mat4> bindposes_;
    std::vector<BlendShape> blendShapes_;
    Bounds bounds_;
    std::uint64_t version_ = 1;
};

} // namespace engine
