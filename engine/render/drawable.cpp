#include "engine/render/drawable.h"

#include <algorithm>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

namespace {
float DistanceFrom(const CameraView& view, Vec3 p) {
    return glm::length(p - view.position);
}
} // namespace

void RenderQueue::AddMesh(const Mesh& mesh, int subMesh, const Material& material, const Mat4& model, Vec3 centre) {
    Item item;
    item.mesh = &mesh;
    item.subMesh = subMesh;
    item.material = &material;
    item.model = model;
    item.distance = DistanceFrom(view_, centre);
    items_.push_back(item);
}

void RenderQueue::AddWorldTriangles(std::span<const WorldVertex> vertices, std::span<const std::uint32_t> indices,
                                    const Material& material, Vec3 centre) {
    size_t fv = 0;
    size_t fi = 0;
    WorldVertex* v = AllocateVertices(vertices.size(), fv);
    std::copy(vertices.begin(), vertices.end(), v);
    std::uint32_t* i = AllocateIndices(indices.size(), fi);
    std::copy(indices.begin(), indices.end(), i);
    CommitWorldTriangles(fv, vertices.size(), fi, indices.size(), material, centre);
}

WorldVertex* RenderQueue::AllocateVertices(size_t count, size_t& first) {
    first = vertices_.size();
    vertices_.resize(first + count);
    return vertices_.data() + first;
}

std::uint32_t* RenderQueue::AllocateIndices(size_t count, size_t& first) {
    first = indices_.size();
    indices_.resize(first + count);
    return indices_.data() + first;
}

void RenderQueue::CommitWorldTriangles(size_t firstVertex, size_t vertexCount, size_t firstIndex, size_t indexCount,
                                       const Material& material, Vec3 centre) {
    if (indexCount == 0) {
        return;
    }
    Item item;
    item.material = &material;
    item.firstVertex = firstVertex;
    item.vertexCount = vertexCount;
    item.firstIndex = firstIndex;
    item.indexCount = indexCount;
    item.distance = DistanceFrom(view_, centre);
    items_.push_back(item);
}

void RenderQueue::Draw(Renderer& renderer) {
    std::vector<const Item*> opaque;
    std::vector<const Item*> opaqueBatches;
    std::vector<const Item*> blended;
    for (const Item& it : items_) {
        if (it.material->GetRenderMode() != RenderMode::Opaque) {
            blended.push_back(&it);
        } else {
            (it.mesh ? opaque : opaqueBatches).push_back(&it);
        }
    }
    // Opaque draws go in groups of the same mesh, sub-mesh and material, each group one instanced
    // draw: on a software rasteriser every draw call costs tens of microseconds of driver work.
    // Groups go front to back by their nearest member, so early depth rejection still pays.
    struct Group {
        const Mesh* mesh;
        int subMesh;
        const Material* material;
        float nearest;
        std::vector<Mat4> models;
    };
    std::vector<Group> groups;
    {
        std::vector<const Item*> sorted = opaque;
        std::sort(sorted.begin(), sorted.end(), [](const Item* a, const Item* b) {
            if (a->material != b->material) {
                return a->material < b->material;
            }
            if (a->mesh != b->mesh) {
                return a->mesh < b->mesh;
            }
            if (a->subMesh != b->subMesh) {
                return a->subMesh < b->subMesh;
            }
            return a->distance < b->distance;
        });
        for (const Item* it : sorted) {
            if (groups.empty() || groups.back().mesh != it->mesh || groups.back().subMesh != it->subMesh ||
                groups.back().material != it->material) {
                groups.push_back({it->mesh, it->subMesh, it->material, it->distance, {}});
            }
            groups.back().models.push_back(it->model);
        }
        std::stable_sort(groups.begin(), groups.end(),
                         [](const Group& a, const Group& b) { return a.nearest < b.nearest; });
    }
    std::stable_sort(blended.begin(), blended.end(), [](const Item* a, const Item* b) {
        if (a->material->GetRenderQueue() != b->material->GetRenderQueue()) {
            return a->material->GetRenderQueue() < b->material->GetRenderQueue();
        }
        return a->distance > b->distance;
    });
    for (const Group& g : groups) {
        renderer.DrawMeshInstanced(*g.mesh, g.subMesh, *g.material, g.models);
    }
    blended.insert(blended.begin(), opaqueBatches.begin(), opaqueBatches.end());
    for (const Item* it : blended) {
        if (it->mesh) {
            renderer.DrawMesh(*it->mesh, it->subMesh, *it->material, it->model);
        } else {
            // World batches index from their own first vertex.
            std::span<const WorldVertex> v(vertices_.data() + it->firstVertex, it->vertexCount);
            std::span<const std::uint32_t> i(indices_.data() + it->firstIndex, it->indexCount);
            renderer.DrawWorldTriangles(v, i, *it->material);
        }
    }
}

} // namespace engine
