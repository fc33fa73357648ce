/*
 * Stores a mesh as parallel per-vertex arrays, index lists per sub-mesh, and skinning and blend
 * shape data. Setters take their arrays without checking them against each other, so they can be
 * called in any order and Validate can be run once the mesh is complete. Changes to the stored
 * arrays raise version_, which tells a renderer that its uploaded copy is stale. Replacing
 * positions also refreshes the bounds, but normals are rebuilt only on request.
 */
#include "engine/render/mesh.h"

#include <cmath>

#include "engine/core/format.h"

namespace engine {

void Mesh::SetVertices(std::vector<Vec3> v) {
    vertices_ = std::move(v);
    RecalculateBounds();
    ++version_;
}

// Exchanges buffers instead of copying: the caller gets the previous arrays back and can refill
// them for the next update without allocating again.
void Mesh::SwapVertexStreams(std::vector<Vec3>& positions, std::vector<Vec3>& normals) {
    vertices_.swap(positions);
    normals_.swap(normals);
    RecalculateBounds();
    ++version_;
}

void Mesh::SetNormals(std::vector<Vec3> n) {
    normals_ = std::move(n);
    ++version_;
}

void Mesh::SetUV(std::vector<Vec2> uv) {
    uv_ = std::move(uv);
    ++version_;
}

void Mesh::SetColors(std::vector<Color> c) {
    colors_ = std::move(c);
    ++version_;
}

void Mesh::SetSubMeshCount(int count) {
    // A negative count acts as 0. Shrinking discards the triangles of the dropped sub-meshes, and
    // growing adds empty ones.
    subMeshes_.resize(static_cast<size_t>(count < 0 ? 0 : count));
    ++version_;
}

void Mesh::SetTriangles(std::vector<std::uint32_t> indices, int subMesh) {
    if (subMesh < 0) {
        return;
    }
    // Grows the list to reach the index: setting sub-mesh 2 on a mesh with none creates three,
    // leaving 0 and 1 empty.
    if (static_cast<size_t>(subMesh) >= subMeshes_.size()) {
        subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    }
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(indices);
    ++version_;
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int subMesh) const {
    // Static, so the reference returned for a bad index stays valid after the call.
    static const std::vector<std::uint32_t> empty;
    if (subMesh < 0 || static_cast<size_t>(subMesh) >= subMeshes_.size()) {
        return empty;
    }
    return subMeshes_[static_cast<size_t>(subMesh)];
}

size_t Mesh::TriangleCount() const {
    size_t n = 0;
    for (auto& s : subMeshes_) {
        n += s.size() / 3;
    }
    return n;
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> w) {
    boneWeights_ = std::move(w);
    ++version_;
}

void Mesh::SetBindposes(std::vector<Mat4> b) {
    bindposes_ = std::move(b);
    ++version_;
}

int Mesh::AddBlendShape(std::string name, std::vector<Vec3> deltaVertices, std::vector<Vec3> deltaNormals) {
    blendShapes_.push_back({std::move(name), std::move(deltaVertices), std::move(deltaNormals)});
    ++version_;
    // Shapes are only ever appended, so this index stays valid until the shapes are cleared.
    return static_cast<int>(blendShapes_.size()) - 1;
}

std::string Mesh::GetBlendShapeName(int index) const {
    if (index < 0 || index >= BlendShapeCount()) {
        return {};
    }
    return blendShapes_[static_cast<size_t>(index)].name;
}

int Mesh::GetBlendShapeIndex(std::string_view name) const {
    for (size_t i = 0; i < blendShapes_.size(); ++i) {
        if (blendShapes_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Mesh::ClearBlendShapes() {
    blendShapes_.clear();
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box: x values 5 and
    // 7 give 5 to 7, not 0 to 7.
    Vec3 mn = vertices_[0];
    Vec3 mx = vertices_[0];
    for (const Vec3& v : vertices_) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    bounds_ = Bounds::FromMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3> n(vertices_.size(), Vec3(0.0f));
    for (auto& tris : subMeshes_) {
        // Leftover indices that do not fill a triangle are ignored: with 7 indices, i takes 0 and
        // 3 and then stops.
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            std::uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) {
                continue;
            }
            // Left-handed, clockwise front faces: (b - a) x (c - a) points out of the front.
            Vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            // The cross product is not normalised, so its length, twice the triangle's area, acts
            // as a weight. A right triangle with legs of 2 adds a vector of length 4, one with
            // legs of 1 adds length 1, and the larger face dominates the shared vertex.
            n[a] += face;
            n[b] += face;
            n[c] += face;
        }
    }
    for (Vec3& v : n) {
        float len = glm::length(v);
        // The sum is near zero for vertices no triangle uses or whose faces cancel out; dividing
        // by it would give unusable values, so these point up.
        v = len > 1e-12f ? v / len : Vec3(0, 1, 0);
    }
    normals_ = std::move(n);
    ++version_;
}

// Returns a message for the first problem found, or an empty string when the arrays agree.
// Normals, uv, colours and bone weights may be absent, but when present they need one entry per
// vertex.
std::string Mesh::Validate() const {
    size_t nv = vertices_.size();
    if (!normals_.empty() && normals_.size() != nv) {
        return Format("normals: {0} entries for {1} vertices", normals_.size(), nv);
    }
    if (!uv_.empty() && uv_.size() != nv) {
        return Format("uv: {0} entries for {1} vertices", uv_.size(), nv);
    }
    if (!colors_.empty() && colors_.size() != nv) {
        return Format("colors: {0} entries for {1} vertices", colors_.size(), nv);
    }
    for (size_t s = 0; s < subMeshes_.size(); ++s) {
        if (subMeshes_[s].size() % 3 != 0) {
            return Format("sub-mesh {0}: {1} indices is not a whole number of triangles", s, subMeshes_[s].size());
        }
        for (std::uint32_t i : subMeshes_[s]) {
            if (i >= nv) {
                return Format("sub-mesh {0}: index {1} out of range ({2} vertices)", s, i, nv);
            }
        }
    }
    if (!boneWeights_.empty()) {
        if (boneWeights_.size() != nv) {
            return Format("boneWeights: {0} entries for {1} vertices", boneWeights_.size(), nv);
        }
        for (size_t v = 0; v < boneWeights_.size(); ++v) {
            for (int k = 0; k < 4; ++k) {
                int b = boneWeights_[v].boneIndex[static_cast<size_t>(k)];
                // Slots with no weight may hold any bone index. With 2 bind poses, bone 2 at
                // weight 0.5 is reported, while bone 2 at weight 0 passes.
                if (boneWeights_[v].weight[static_cast<size_t>(k)] > 0.0f &&
                    (b < 0 || static_cast<size_t>(b) >= bindposes_.size())) {
                    return Format("boneWeights[{0}]: bone {1} out of range ({2} bind poses)", v, b, bindposes_.size());
                }
            }
        }
    }
    for (size_t i = 0; i < blendShapes_.size(); ++i) {
        const BlendShape& b = blendShapes_[i];
        // Position offsets are required for each vertex, even those the shape does not move;
        // normal offsets may be left out entirely.
        if (b.deltaVertices.size() != nv) {
            return Format("blend shape {0} '{1}': {2} offsets for {3} vertices", i, b.name, b.deltaVertices.size(), nv);
        }
        if (!b.deltaNormals.empty() && b.deltaNormals.size() != nv) {
            return Format("blend shape {0} '{1}': {2} normal offsets for {3} vertices", i, b.name,
                          b.deltaNormals.size(), nv);
        }
    }
    return {};
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    subMeshes_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    blendShapes_.clear();
    bounds_ = Bounds();
    ++version_;
}

// version_ is not copied, so the clone counts its own changes.
std::shared_ptr<Mesh> Mesh::Clone() const {
    auto m = std::make_shared<Mesh>();
    m->SetName(Name());
    m->vertices_ = vertices_;
    m->normals_ = normals_;
    m->uv_ = uv_;
    m->colors_ = colors_;
    m->subMeshes_ = subMeshes_;
    m->boneWeights_ = boneWeights_;
    m->bindposes_ = bindposes_;
    m->blendShapes_ = blendShapes_;
    m->bounds_ = bounds_;
    return m;
}

} // namespace engine
