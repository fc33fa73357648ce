#include "engine/render/drawable.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
        if (it.material->GetRenderMode() == RenderMode::Opaque && it.mesh) {
            opaque.push_back(&it);
        } else {
            blended.push_back(&it);
        }
    }
    // Opaque draws go front to back so that the depth test rejects what lies behind before it is
    // shaded. Sorting by mesh and material first would draw a whole track's ground before the props
    // standing on it and shade most of it twice (0.90 against 0.68 samples a pixel in the render
    // benchmark). Within a band of depth (each 15 % farther than the one before: overdraw between
    // things that close matters little) draws sort by material and mesh, so that neighbours sharing
    // both go as one instanced draw (81 draws instead of 244 there).
    auto band = [](float distance) {
        static const float kStep = std::log(1.15f);
        return static_cast<int>(std::floor(std::log(std::max(distance, 0.01f)) / kStep));
    };
    std::stable_sort(opaque.begin(), opaque.end(), [&band](const Item* a, const Item* b) {
        int ba = band(a->distance);
        int bb = band(b->distance);
        if (ba != bb) {
            return ba < bb;
        }
        // Identities, not addresses, so that the order (and so the picture) is the same every run.
        if (a->material != b->material) {
            return a->material->InstanceId() < b->material->InstanceId();
        }
        if (a->mesh != b->mesh) {
            return a->mesh->InstanceId() < b->mesh->InstanceId();
        }
        if (a->subMesh != b->subMesh) {
            return a->subMesh < b->subMesh;
        }
        return a->distance < b->distance;
    });
    std::vector<Mat4> models;
    for (size_t i = 0; i < opaque.size();) {
        const Item& head = *opaque[i];
        models.clear();
        size_t j = i;
        for (; j < opaque.size() && opaque[j]->mesh == head.mesh && opaque[j]->subMesh == head.subMesh &&
               opaque[j]->material == head.material;
             ++j) {
            models.push_back(opaque[j]->model);
        }
        renderer.DrawMeshInstanced(*head.mesh, head.subMesh, *head.material, models);
        i = j;
    }
    // Opaque world batches come first among the rest, then blended draws by queue and back to front.
    std::stable_sort(blended.begin(), blended.end(), [](const Item* a, const Item* b) {
        bool aOpaque = a->material->GetRenderMode() == RenderMode::Opaque;
        bool bOpaque = b->material->GetRenderMode() == RenderMode::Opaque;
        if (aOpaque != bOpaque) {
            return aOpaque;
        }
        if (aOpaque) {
            return false;
        }
        if (a->material->GetRenderQueue() != b->material->GetRenderQueue()) {
            return a->material->GetRenderQueue() < b->material->GetRenderQueue();
        }
        return a->distance > b->distance;
    });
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

float RenderQueue::ScreenHeight(const Bounds& worldBounds) const {
    const Vec3 size = worldBounds.Size();
    const float extent = std::max(size.x, std::max(size.y, size.z));
    const float scale = view_.projection[1][1] * 0.5f * view_.viewport.height; // pixels per unit at depth 1
    if (view_.projection[3][3] != 0.0f) {
        return extent * scale; // orthographic: no depth
    }
    const float distance = DistanceFrom(view_, worldBounds.center);
    return distance > extent ? extent * scale / distance : std::numeric_limits<float>::max();
}

} // namespace engine
