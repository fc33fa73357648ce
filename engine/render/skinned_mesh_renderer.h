#pragma once
/// `SkinnedMeshRenderer`: draws a mesh deformed by blend shapes and bones.
///
/// - Blend shapes (morph targets) are addressed by index in the mesh's order; a weight of 100 adds
///   the whole offset, 0 none, values in between (and beyond, which extrapolate) scale it linearly.
///   The mesh is re-morphed only in frames after a weight changed.
/// - Linear-blend skinning: each vertex follows up to four `Bones()` (transforms, normally child
///   nodes of the character that the animator moves) with its bone weights; bone i's matrix is
///   bones[i].LocalToWorldMatrix * mesh.bindposes[i]. A missing bone counts as this renderer's
///   own transform. A mesh without bone weights follows this renderer's transform rigidly.
/// - Several material slots: slot i shades sub-mesh i, each with its own colour.
///
/// Deformation runs on the CPU, only when a camera that draws pixels sees the mesh in a frame and
/// something changed since the last deformation; the result is drawn in world space. Culling uses
/// a box that holds every pose the bones and blend shapes can give (the mesh's box morphed to its
/// widest by the blend shapes, placed by each bone), so that an unseen mesh, or one rendered by the
/// null renderer, is never deformed. `BakeMesh` deforms on demand and gives the result in this
/// renderer's local space.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/renderer_component.h"

namespace engine {

class Mesh;

/// The skinned mesh renderer component (see the top of this file).
class SkinnedMeshRenderer : public RendererComponent {
    ENGINE_COMPONENT(SkinnedMeshRenderer)

    SkinnedMeshRenderer();
    ~SkinnedMeshRenderer() override;

    /// The mesh (shared asset) deformed and drawn.
    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> m);

    /// The bones, indexed like the mesh's bind poses and bone weights.
    const std::vector<Ref<Transform>>& Bones() const { return bones_; }
    void SetBones(std::vector<Ref<Transform>> bones) { bones_ = std::move(bones); }
    /// The root of the bone hierarchy (informational; culling uses the deformed vertices).
    Transform* RootBone() const { return rootBone_.Get(); }
    void SetRootBone(Transform* t) { rootBone_ = t; }

    /// Sets the weight (0-100) of blend shape `index`; an index the mesh does not have is ignored.
    void SetBlendShapeWeight(int index, float weight);
    /// The weight of blend shape `index`; 0 for an index the mesh does not have.
    float GetBlendShapeWeight(int index) const;

    /// Writes the current deformed mesh (positions and normals in this renderer's local space,
    /// the sub-meshes and texture coordinates of the shared mesh) into `out`.
    void BakeMesh(Mesh& out);

    /// World-space box of the mesh: the deformed mesh's when it is up to date, else a box that
    /// holds any pose of the current bones and blend-shape weights.
    Bounds GetBounds() const override;
    void CollectDraws(RenderQueue& queue) override;
    void VisitFields(FieldVisitor& v) override;

    /// How many times the vertices were deformed (blend shapes or skinning recomputed); for tests
    /// and benchmarks.
    int DeformCount() const { return deformCount_; }
    /// The coarse level the last frame drew (-1: the full mesh). A dense mesh small on screen is
    /// drawn with coarse triangles (engine/render/mesh_lod.h): a figure far down the track.
    int CoarseLevel() const { return coarseLevel_; }

private:
    /// Brings the world-space deformed mesh up to date (once per frame at most).
    void Deform();
    void Morph();
    /// The culling box for the current bone matrices and blend-shape weights (see the top).
    Bounds PoseBounds() const;
    /// Gives the drawn mesh the triangles for a height on screen of `pixels`.
    void UseDetailFor(float pixels);
    /// The bone matrices of this frame (the renderer's own transform for a mesh without bones).
    void BoneMatrices(std::vector<Mat4>& out) const;

    std::shared_ptr<Mesh> mesh_;
    std::vector<Ref<Transform>> bones_;
    Ref<Transform> rootBone_;
    std::vector<float> weights_;

    // Runtime state (not serialised).
    std::shared_ptr<Mesh> deformed_; // world space, drawn
    std::vector<Vec3> morphedPositions_;
    std::vector<Vec3> morphedNormals_;
    std::vector<Vec3> scratchPositions_, scratchNormals_;
    std::vector<Mat4> lastMatrices_;
    const Mesh* morphedFrom_ = nullptr;
    std::uint64_t morphedVersion_ = 0;
    bool morphDirty_ = true;
    bool deformedValid_ = false;
    int lastDeformFrame_ = -1;
    int deformCount_ = 0;
    // The coarse levels of the shared mesh (made on first use; an empty level is not worth it:
    // the full mesh is drawn instead), for the mesh and version below.
    struct CoarseLevelData {
        bool made = false;
        std::vector<std::vector<std::uint32_t>> triangles;
    };
    std::vector<CoarseLevelData> coarse_;
    const Mesh* coarseFrom_ = nullptr;
    std::uint64_t coarseVersion_ = 0;
    int coarseLevel_ = -1;
    // Per blend shape, the box of its offsets (for PoseBounds), for the mesh and version below.
    mutable std::vector<Bounds> shapeDeltaBounds_;
    mutable const Mesh* deltaBoundsFrom_ = nullptr;
    mutable std::uint64_t deltaBoundsVersion_ = 0;
};

} // namespace engine
