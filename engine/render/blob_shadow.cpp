/*
 * Draws a soft dark quad on the ground beneath an object. While a component is enabled it stays
 * registered with the render system; CollectDraws then looks for the ground, derives fade and size
 * from the height, and queues two triangles. One probe and one generated texture are shared by all
 * instances, while each instance owns its material.
 */
#include "engine/render/blob_shadow.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/texture.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

// The function-local static is built on first use, so a probe can be installed at any time, even
// during static initialisation.
BlobShadow::GroundProbe& Probe() {
    static BlobShadow::GroundProbe probe;
    return probe;
}

// Builds the disc once. Only alpha is written, so the colour stays black. Alpha is full up to d =
// 0.4 and reaches zero at d = 1; at d = 0.7 it is 0.5, stored as 128.
std::shared_ptr<Texture> ShadowTexture() {
    static std::shared_ptr<Texture> tex = [] {
        const int n = 64;
        std::vector<std::uint8_t> px(static_cast<size_t>(n) * n * 4, 0);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
                float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
                float d = std::sqrt(dx * dx + dy * dy);
                // Solid core, soft rim.
                float a = std::clamp((1.0f - d) / 0.6f, 0.0f, 1.0f);
                a = a * a * (3.0f - 2.0f * a);
                px[(static_cast<size_t>(y) * n + x) * 4 + 3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
            }
        }
        auto t = std::make_shared<Texture>(n, n, std::move(px));
        t->SetName("BlobShadow");
        return t;
    }();
    return tex;
}

} // namespace

void BlobShadow::SetGroundProbe(GroundProbe probe) {
    Probe() = std::move(probe);
}

BlobShadow::BlobShadow() {
    material_ = std::make_shared<Material>(ShaderKind::Unlit, Color(0, 0, 0, 1));
    material_->SetRenderMode(RenderMode::Transparent);
    material_->SetDoubleSided(true);
    material_->SetRenderQueue(-10); // under other transparent things
    material_->SetMainTexture(ShadowTexture());
}

// The last point and opacity are stored before both early returns, so they are updated even when
// the shadow is too faint or culled.
void BlobShadow::CollectDraws(RenderQueue& queue) {
    Vec3 origin = transform()->TransformPoint(offset);
    Vec3 ground = origin;
    Vec3 normal(0, 1, 0);
    float height = 0.0f;
    if (const GroundProbe& probe = Probe()) {
        Vec3 p, n;
        // Start a little above the origin so a body standing on the ground finds it.
        const float lift = 0.25f;
        // The lift is added to the distance as well, so the reach below the origin stays
        // maxHeight.
        if (probe(origin + Vec3(0, lift, 0), maxHeight + lift, p, n)) {
            ground = p;
            normal = glm::length(n) > 1e-6f ? glm::normalize(n) : Vec3(0, 1, 0);
            height = std::max(0.0f, origin.y - p.y);
        }
    }
    // With maxHeight 3 and height 1.5, fade is 0.5: the default opacity drops to 0.175 and the
    // half size grows from 0.4 to 0.5. A maxHeight of zero skips the division and never fades.
    float fade = maxHeight > 0.0f ? std::clamp(1.0f - height / maxHeight, 0.0f, 1.0f) : 1.0f;
    float alpha = opacity * fade;
    lastPoint_ = ground;
    lastOpacity_ = alpha;
    if (alpha <= 0.002f) {
        return;
    }
    float half = 0.5f * size * (1.0f + 0.5f * (1.0f - fade));
    Vec3 centre = ground + normal * 0.01f; // just above the surface, so it does not flicker
    Bounds b(centre, Vec3(half * 2.0f));
    if (!queue.IsVisible(b)) {
        return;
    }
    // The cross product with the up axis vanishes on level ground, so a nearly vertical normal
    // takes the x axis instead.
    Vec3 t1 = std::fabs(normal.y) < 0.99f ? glm::normalize(glm::cross(normal, Vec3(0, 1, 0))) : Vec3(1, 0, 0);
    Vec3 t2 = glm::normalize(glm::cross(t1, normal));
    Color c(0, 0, 0, alpha);
    WorldVertex v[4] = {{centre - t1 * half - t2 * half, {0, 0}, c},
                        {centre - t1 * half + t2 * half, {0, 1}, c},
                        {centre + t1 * half + t2 * half, {1, 1}, c},
                        {centre + t1 * half - t2 * half, {1, 0}, c}};
    const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    queue.AddWorldTriangles(v, idx, *material_, centre);
}

void BlobShadow::OnEnable() {
    RenderSystem::Register(*this, *this);
}

void BlobShadow::OnDisable() {
    RenderSystem::Unregister(*this, *this);
}

void BlobShadow::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    Field(v, "size", size);
    Field(v, "opacity", opacity);
    Field(v, "maxHeight", maxHeight);
    Field(v, "offset", offset);
}

} // namespace engine
