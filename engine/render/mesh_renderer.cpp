#include "engine/render/mesh_renderer.h"

#include "engine/render/mesh_lod.h"

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"

namespace engine {

const Material& DefaultMaterial() {
    static const Material m(ShaderKind::Lit, Color::White());
    return m;
}

Bounds MeshRenderer::GetBounds() const {
    auto* filter = gameObject()->GetComponent<MeshFilter>();
    if (!filter || !filter->SharedMesh()) {
        return Bounds(transform()->Position(), Vec3(0.0f));
    }
    return TransformBounds(filter->SharedMesh()->GetBounds(), transform()->LocalToWorldMatrix());
}

void MeshRenderer::CollectDraws(RenderQueue& queue) {
    ClearVisible();
    auto* filter = gameObject()->GetComponent<MeshFilter>();
    if (!filter || !filter->SharedMesh()) {
        return;
    }
    const Mesh& mesh = *filter->SharedMesh();
    const Mat4& model = transform()->LocalToWorldMatrix();
    Bounds world = TransformBounds(mesh.GetBounds(), model);
    if (!queue.IsVisible(world)) {
        return;
    }
    MarkVisible();
    // Far away, the mesh's coarse triangles (engine/render/mesh_lod.h), when they are worth it.
    const Mesh* drawn = &mesh;
    std::shared_ptr<const Mesh> coarse;
    if (queue.DrawsPixels()) {
        // Level -1 yields null, so a mesh over 64 pixels tall (32 cells of 2 pixels) keeps all its
        // triangles.
        coarse = CoarseMesh(mesh, CoarseLevelFor(queue.ScreenHeight(world)));
        if (coarse) {
            drawn = coarse.get();
        }
    }
    const auto& mats = SharedMaterials();
    for (int s = 0; s < drawn->SubMeshCount(); ++s) {
        const Material* m = nullptr;
        if (!mats.empty()) {
            // Sub-meshes beyond the list reuse the last material: with two materials, sub-mesh 3
            // takes mats[1].
            m = mats[static_cast<size_t>(s) < mats.size() ? static_cast<size_t>(s) : mats.size() - 1].get();
        }
        queue.AddMesh(*drawn, s, m ? *m : DefaultMaterial(), model, world.center);
    }
}

} // namespace engine
