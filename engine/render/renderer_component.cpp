/*
 * Keeps a renderer's material slots and replaces shared materials with private clones when they
 * are asked for. Assigning a slot clears its ownership mark, so the next access clones again.
 * Enabling and disabling add the component to the render system and take it out.
 */
#include "engine/render/renderer_component.h"

#include <cmath>

#include "engine/render/material.h"
#include "engine/render/render_system.h"

namespace engine {

void RendererComponent::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    materials_ = std::move(m);
    owned_.assign(materials_.size(), nullptr);
}

void RendererComponent::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) {
        materials_.resize(1);
    }
    owned_.resize(materials_.size(), nullptr);
    materials_[0] = std::move(m);
    owned_[0] = nullptr;
}

const std::vector<std::shared_ptr<Material>>& RendererComponent::Materials() {
    // VisitFields exposes only materials_, so owned_ may have a different length here and must
    // match before it is indexed.
    owned_.resize(materials_.size(), nullptr);
    for (size_t i = 0; i < materials_.size(); ++i) {
        if (materials_[i] && owned_[i] != materials_[i].get()) {
            materials_[i] = materials_[i]->Clone();
            owned_[i] = materials_[i].get();
        }
    }
    return materials_;
}

std::shared_ptr<Material> RendererComponent::GetMaterial() {
    if (materials_.empty()) {
        return nullptr;
    }
    owned_.resize(materials_.size(), nullptr);
    if (materials_[0] && owned_[0] != materials_[0].get()) {
        materials_[0] = materials_[0]->Clone();
        owned_[0] = materials_[0].get();
    }
    return materials_[0];
}

void RendererComponent::OnEnable() {
    RenderSystem::Register(*this, *this);
}

void RendererComponent::OnDisable() {
    RenderSystem::Unregister(*this, *this);
}

void RendererComponent::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    Field(v, "materials", materials_);
}

Bounds TransformBounds(const Bounds& local, const Mat4& m) {
    Vec3 c = Vec3(m * Vec4(local.center, 1.0f));
    Vec3 e(0.0f);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Absolute matrix entries keep the box around all eight turned corners: extents (1, 1,
            // 0) rotated 45 degrees about z give x = 0.707 + 0.707 = 1.414.
            e[i] += std::fabs(m[j][i]) * local.extents[j];
        }
    }
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

} // namespace engine
