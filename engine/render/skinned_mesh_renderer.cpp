/*
 * Turns a shared mesh, blend-shape weights and bone transforms into a second, world-space mesh
 * that is queued for drawing. Morph applies the blend shapes in mesh space, then Deform places the
 * result with the matrices from BoneMatrices. Both are cached: morphDirty_ or a new mesh or
 * version forces a morph, while deformedValid_ and the last matrices decide whether placing the
 * vertices can be skipped. CollectDraws culls first, with PoseBounds if this frame has no deformed
 * result yet, and only then deforms and lets UseDetailFor pick the triangles. The shared mesh
 * itself is never written.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include "engine/render/mesh_lod.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

SkinnedMeshRenderer::SkinnedMeshRenderer() = default;
SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

// Leaves weights_ as they are, so weights set for the old mesh apply by index to the shapes of the
// new one.
void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    morphDirty_ = true;
    deformedValid_ = false;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (!mesh_ || index < 0 || index >= mesh_->BlendShapeCount()) {
        return;
    }
    // The list grows on the first valid set, with zeros for the other shapes; until then
    // GetBlendShapeWeight answers 0 for them.
    if (weights_.size() < static_cast<size_t>(mesh_->BlendShapeCount())) {
        weights_.resize(static_cast<size_t>(mesh_->BlendShapeCount()), 0.0f);
    }
    // Setting the same weight again keeps the caches, so callers may set weights every frame at no
    // cost in morphing.
    if (weights_[static_cast<size_t>(index)] != weight) {
        weights_[static_cast<size_t>(index)] = weight;
        morphDirty_ = true;
        deformedValid_ = false;
    }
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (!mesh_ || index < 0 || index >= mesh_->BlendShapeCount() || static_cast<size_t>(index) >= weights_.size()) {
        return 0.0f;
    }
    return weights_[static_cast<size_t>(index)];
}

// Starts from the unmorphed vertices on each run, so offsets never pile up from one run to the
// next. Needs a non-null mesh_, which Deform checks.
void SkinnedMeshRenderer::Morph() {
    const Mesh& m = *mesh_;
    morphedPositions_ = m.Vertices();
    const auto& baseNormals = m.Normals();
    morphedNormals_.resize(morphedPositions_.size());
    for (size_t i = 0; i < morphedNormals_.size(); ++i) {
        // A mesh with fewer normals than vertices gets an up vector for the rest, which keeps both
        // arrays the same length.
        morphedNormals_[i] = i < baseNormals.size() ? baseNormals[i] : Vec3(0, 1, 0);
    }
    bool normalsChanged = false;
    for (int s = 0; s < m.BlendShapeCount() && static_cast<size_t>(s) < weights_.size(); ++s) {
        // Weights are percentages: at 50, w is 0.5 and an offset of (0, 2, 0) moves the vertex by
        // (0, 1, 0).
        float w = weights_[static_cast<size_t>(s)] / 100.0f;
        if (w == 0.0f) {
            continue;
        }
        const BlendShape& shape = m.GetBlendShape(s);
        // A shape may hold fewer offsets than the mesh has vertices; the vertices beyond them stay
        // put.
        size_t n = std::min(shape.deltaVertices.size(), morphedPositions_.size());
        for (size_t i = 0; i < n; ++i) {
            morphedPositions_[i] += shape.deltaVertices[i] * w;
        }
        size_t nn = std::min(shape.deltaNormals.size(), morphedNormals_.size());
        for (size_t i = 0; i < nn; ++i) {
            morphedNormals_[i] += shape.deltaNormals[i] * w;
        }
        normalsChanged = normalsChanged || nn > 0;
    }
    // Added offsets change the length of the normals. A sum that cancels out to nearly zero has no
    // direction, so it becomes up instead of being divided by zero.
    if (normalsChanged) {
        for (Vec3& n : morphedNormals_) {
            float len = glm::length(n);
            n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
        }
    }
    morphedFrom_ = mesh_.get();
    morphedVersion_ = m.Version();
    morphDirty_ = false;
}

void SkinnedMeshRenderer::Deform() {
    if (!mesh_) {
        return;
    }
    int frame = Time::FrameCount();
    const Mesh& m = *mesh_;
    // Must be read before Morph, which records the current mesh and version and would make this
    // test false for the rebuild below.
    bool meshChanged = morphedFrom_ != mesh_.get() || morphedVersion_ != m.Version();
    if (morphDirty_ || meshChanged) {
        Morph();
        deformedValid_ = false;
    }
    if (!deformed_ || meshChanged) {
        deformed_ = std::make_shared<Mesh>();
        deformed_->SetName(m.Name() + " (Skinned)");
        deformed_->SetUV(m.UV());
        deformed_->SetColors(m.Colors());
        // The deformed mesh keeps the vertex order of the shared mesh, so triangles and texture
        // coordinates are copied unchanged and only once per mesh version.
        for (int s = 0; s < m.SubMeshCount(); ++s) {
            deformed_->SetTriangles(m.GetTriangles(s), s);
        }
        // The full triangles were just set, and UseDetailFor compares with this value to decide
        // whether to replace them.
        coarseLevel_ = -1;
        deformedValid_ = false;
    }
    // The matrices that place each vertex this frame; unchanged matrices and weights mean the last
    // result still holds.
    const Mat4& self = transform()->LocalToWorldMatrix();
    // The same test as in BoneMatrices, which returns one matrix per bind pose when it holds and
    // just the renderer's own otherwise.
    const bool skinned = !m.BoneWeights().empty() && !m.Bindposes().empty();
    std::vector<Mat4> matrices;
    BoneMatrices(matrices);
    if (deformedValid_ && matrices == lastMatrices_) {
        // The old result counts as this frame's, so GetBounds and CollectDraws use it without
        // asking again.
        lastDeformFrame_ = frame;
        return;
    }
    // Reuse the last frame's storage: the mesh hands its arrays back and takes them again below.
    std::vector<Vec3> positions = std::move(scratchPositions_);
    std::vector<Vec3> normals = std::move(scratchNormals_);
    positions.resize(morphedPositions_.size());
    normals.resize(morphedPositions_.size());
    if (skinned) {
        const auto& weights = m.BoneWeights();
        const size_t nb = matrices.size();
        for (size_t i = 0; i < positions.size(); ++i) {
            const BoneWeight& bw = i < weights.size() ? weights[i] : BoneWeight{};
            Mat4 blend(0.0f);
            float total = 0.0f;
            for (int k = 0; k < 4; ++k) {
                float w = bw.weight[static_cast<size_t>(k)];
                int b = bw.boneIndex[static_cast<size_t>(k)];
                // Unused slots and indices without a matrix are skipped, and total counts just the
                // weights that were used.
                if (w <= 0.0f || b < 0 || static_cast<size_t>(b) >= nb) {
                    continue;
                }
                blend += matrices[static_cast<size_t>(b)] * w;
                total += w;
            }
            if (total <= 0.0f) {
                blend = self;
            } else if (total != 1.0f) {
                // Brings the used weights back to a sum of 1. If 0.5 and 0.3 remain after a
                // skipped 0.2, total is 0.8 and the blend is scaled by 1.25; otherwise the vertex
                // would be pulled towards the world origin.
                blend *= 1.0f / total;
            }
            positions[i] = Vec3(blend * Vec4(morphedPositions_[i], 1.0f));
            Vec3 n = Mat3(blend) * morphedNormals_[i];
            float len = glm::length(n);
            normals[i] = len > 1e-12f ? n / len : Vec3(0, 1, 0);
        }
    } else {
        // The inverse transpose keeps normals perpendicular to the surface under uneven scale:
        // with scale (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0) before normalising.
        Mat3 nm = glm::transpose(glm::inverse(Mat3(self)));
        for (size_t i = 0; i < positions.size(); ++i) {
            positions[i] = Vec3(self * Vec4(morphedPositions_[i], 1.0f));
            normals[i] = glm::normalize(nm * morphedNormals_[i]);
        }
    }
    deformed_->SwapVertexStreams(positions, normals);
    ++deformCount_;
    scratchPositions_ = std::move(positions);
    scratchNormals_ = std::move(normals);
    lastMatrices_ = std::move(matrices);
    deformedValid_ = true;
    lastDeformFrame_ = frame;
}

// Takes the world-space result of Deform back through the inverse of the renderer's transform,
// working on copies so that the mesh being drawn stays in world space. A renderer without a mesh
// clears the output.
void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
    if (!mesh_) {
        out.Clear();
        return;
    }
    Deform();
    Mat4 toLocal = transform()->WorldToLocalMatrix();
    Mat3 nm = glm::transpose(glm::inverse(Mat3(toLocal)));
    std::vector<Vec3> p = deformed_->Vertices();
    std::vector<Vec3> n = deformed_->Normals();
    for (size_t i = 0; i < p.size(); ++i) {
        p[i] = Vec3(toLocal * Vec4(p[i], 1.0f));
        n[i] = glm::normalize(nm * n[i]);
    }
    out.SetVertices(std::move(p));
    out.SetNormals(std::move(n));
    out.SetUV(mesh_->UV());
    out.SetColors(mesh_->Colors());
    out.SetSubMeshCount(mesh_->SubMeshCount());
    // Triangles come from the shared mesh because deformed_ may currently hold a coarse level.
    for (int s = 0; s < mesh_->SubMeshCount(); ++s) {
        out.SetTriangles(mesh_->GetTriangles(s), s);
    }
}

void SkinnedMeshRenderer::BoneMatrices(std::vector<Mat4>& out) const {
    out.clear();
    const Mat4& self = transform()->LocalToWorldMatrix();
    const auto& bindposes = mesh_->Bindposes();
    if (mesh_->BoneWeights().empty() || bindposes.empty()) {
        // One matrix is enough for a rigid mesh, and it lets Deform notice when the renderer has
        // moved.
        out.push_back(self);
        return;
    }
    out.resize(bindposes.size());
    for (size_t b = 0; b < bindposes.size(); ++b) {
        Transform* bone = b < bones_.size() ? bones_[b].Get() : nullptr;
        // Read from right to left: the bind pose takes a mesh-space vertex into the bone's space,
        // then the bone places it in the world.
        out[b] = (bone ? bone->LocalToWorldMatrix() : self) * bindposes[b];
    }
}

// Finds the box without touching any vertex, from cached offset boxes. The cache is filled inside
// a const method, so calls on one renderer must not run on two threads at once.
Bounds SkinnedMeshRenderer::PoseBounds() const {
    const Mesh& m = *mesh_;
    if (deltaBoundsFrom_ != &m || deltaBoundsVersion_ != m.Version() ||
        shapeDeltaBounds_.size() != static_cast<size_t>(m.BlendShapeCount())) {
        shapeDeltaBounds_.clear();
        for (int s = 0; s < m.BlendShapeCount(); ++s) {
            const auto& d = m.GetBlendShape(s).deltaVertices;
            // Starting from zero keeps "no offset" inside the box, which covers vertices the shape
            // does not move.
            Vec3 lo(0.0f);
            Vec3 hi(0.0f);
            for (const Vec3& v : d) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            shapeDeltaBounds_.push_back(Bounds::FromMinMax(lo, hi));
        }
        deltaBoundsFrom_ = &m;
        deltaBoundsVersion_ = m.Version();
    }
    // Every morphed vertex lies in the mesh's box grown by each shape's offsets times its weight.
    Vec3 lo = m.GetBounds().Min();
    Vec3 hi = m.GetBounds().Max();
    for (size_t s = 0; s < shapeDeltaBounds_.size() && s < weights_.size(); ++s) {
        float w = weights_[s] / 100.0f;
        Vec3 a = shapeDeltaBounds_[s].Min() * w;
        Vec3 b = shapeDeltaBounds_[s].Max() * w;
        // A negative weight swaps the two ends, hence min and max. Offsets from -1 to 3 on an axis
        // give -0.5 and 1.5 at weight 50, but 1 and -3 at weight -100.
        lo += glm::min(a, b);
        hi += glm::max(a, b);
    }
    Bounds local = Bounds::FromMinMax(lo, hi);
    // A skinned vertex is a weighted mean of its bones' placements of it (or the renderer's own
    // placement when it has no weights), so it lies in the box around all of them.
    std::vector<Mat4> matrices;
    BoneMatrices(matrices);
    Bounds world = TransformBounds(local, transform()->LocalToWorldMatrix());
    for (const Mat4& mat : matrices) {
        world.Encapsulate(TransformBounds(local, mat));
    }
    return world;
}

// Prefers the tight box of this frame's deformed mesh, then the wider pose box; without vertices
// it is a point at the renderer's position.
Bounds SkinnedMeshRenderer::GetBounds() const {
    if (deformed_ && deformedValid_ && lastDeformFrame_ == Time::FrameCount()) {
        return deformed_->GetBounds();
    }
    if (mesh_ && mesh_->VertexCount() > 0) {
        return PoseBounds();
    }
    return Bounds(transform()->Position(), Vec3(0.0f));
}

void SkinnedMeshRenderer::CollectDraws(RenderQueue& queue) {
    // Cleared first, so that each early return before MarkVisible leaves the renderer counted as
    // unseen.
    ClearVisible();
    if (!mesh_ || mesh_->VertexCount() == 0) {
        return;
    }
    // True when the mesh was already deformed in this frame, for instance for an earlier camera,
    // whose result is then reused.
    bool current = deformedValid_ && lastDeformFrame_ == Time::FrameCount();
    if (!queue.IsVisible(current ? deformed_->GetBounds() : PoseBounds())) {
        return;
    }
    MarkVisible();
    if (!queue.DrawsPixels()) {
        return; // nothing will draw the vertices: leave them undeformed
    }
    if (!current) {
        Deform();
    }
    Bounds world = deformed_->GetBounds();
    UseDetailFor(queue.ScreenHeight(world));
    const auto& mats = SharedMaterials();
    for (int s = 0; s < deformed_->SubMeshCount(); ++s) {
        const Material* mat = nullptr;
        if (!mats.empty()) {
            // Sub-meshes beyond the last material share it: with two materials, sub-mesh 3 uses
            // slot 1.
            mat = mats[static_cast<size_t>(s) < mats.size() ? static_cast<size_t>(s) : mats.size() - 1].get();
        }
        // The vertices are already in world space, so the model matrix is the identity.
        queue.AddMesh(*deformed_, s, mat ? *mat : DefaultMaterial(), Mat4(1.0f), world.center);
    }
}

// Swaps only the index lists of the deformed mesh; its vertices stay. Deform must have run first,
// since it creates deformed_.
void SkinnedMeshRenderer::UseDetailFor(float pixels) {
    const Mesh& m = *mesh_;
    if (coarseFrom_ != &m || coarseVersion_ != m.Version()) {
        coarse_.assign(kCoarseLevels, {});
        coarseFrom_ = &m;
        coarseVersion_ = m.Version();
    }
    int level = CoarseLevelFor(pixels);
    if (level >= 0) {
        CoarseLevelData& data = coarse_[static_cast<size_t>(level)];
        if (!data.made) {
            data.made = true;
            // Each level doubles the cell count of the one before, so level 2 uses four times
            // kCoarsestCells.
            data.triangles = CoarseTriangles(m, kCoarsestCells << level);
            if (!WorthDrawingCoarse(data.triangles, m)) {
                // With made set, the empty list records the verdict, and the level is not computed
                // again for this mesh version.
                data.triangles.clear(); // the mesh is about as coarse already
            }
        }
        if (data.triangles.empty()) {
            level = -1;
        }
    }
    if (level == coarseLevel_) {
        return;
    }
    for (int s = 0; s < m.SubMeshCount(); ++s) {
        deformed_->SetTriangles(
            level >= 0 ? coarse_[static_cast<size_t>(level)].triangles[static_cast<size_t>(s)] : m.GetTriangles(s), s);
    }
    coarseLevel_ = level;
}

void SkinnedMeshRenderer::VisitFields(FieldVisitor& v) {
    RendererComponent::VisitFields(v);
    Field(v, "mesh", mesh_);
    Field(v, "bones", bones_);
    Field(v, "rootBone", rootBone_);
    Field(v, "blendShapeWeights", weights_);
    // The visit may have put new values straight into the fields, past the setters, so both caches
    // are dropped.
    morphDirty_ = true;
    deformedValid_ = false;
}

} // namespace engine
