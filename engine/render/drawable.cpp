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
    std::vector<const Item*> blended;
    for (const Item& it : items_) {
        (it.material->renderMode() == RenderMode::Opaque ? opaque : blended).push_back(&it);
    }
    // Front to back lets early depth rejection skip hidden pixels, which is most of the cost on a
    // software rasteriser.
    std::stable_sort(opaque.begin(), opaque.end(),
                     [](const Item* a, const Item* b) { return a->distance < b->distance; });
    std::stable_sort(blended.begin(), blended.end(), [](const Item* a, const Item* b) {
        if (a->material->renderQueue() != b->material->renderQueue()) {
            return a->material->renderQueue() < b->material->renderQueue();
        }
        return a->distance > b->distance;
    });
    auto draw = [&](const Item* it) {
        if (it->mesh) {
            renderer.DrawMesh(*it->mesh, it->subMesh, *it->material, it->model);
        } else {
            // World batches index from their own first vertex.
            std::span<const WorldVertex> v(vertices_.data() + it->firstVertex, it->vertexCount);
            std::span<const std::uint32_t> i(indices_.data() + it->firstIndex, it->indexCount);
            renderer.DrawWorldTriangles(v, i, *it->material);
        }
    };
    for (const Item* it : opaque) {
        draw(it);
    }
    for (const Item* it : blended) {
        draw(it);
    }
}

} // namespace engine
