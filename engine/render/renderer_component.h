#pragma once
/// `RendererComponent`: base of the components that draw a mesh with a list of material slots
/// (`MeshRenderer`, `SkinnedMeshRenderer`). Slot i shades sub-mesh i.
///
/// `SharedMaterials()` are the assets as assigned. `Materials()` (and `GetMaterial()`) give this
/// renderer its own copies on first access, the way game code recolours one object without
/// touching others; assigning with `SetMaterials` or `SetSharedMaterials` uses the given
/// materials as they are until the next `Materials()` call copies them again.

#include <memory>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/render/drawable.h"

namespace engine {

class Material;

/// The base of mesh renderers (see the top of this file).
class RendererComponent : public Component, public Drawable {
public:
    /// The material slots as assigned (shared assets).
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    /// The first slot (null when there is none).
    std::shared_ptr<Material> SharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);

    /// This renderer's own copies of its materials (made on first access per slot).
    const std::vector<std::shared_ptr<Material>>& Materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> m) { SetSharedMaterials(std::move(m)); }
    /// This renderer's own copy of the first slot (null when there is none).
    std::shared_ptr<Material> GetMaterial();
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }

    /// World-space bounding box of what it draws (as of the last update or render).
    virtual Bounds GetBounds() const = 0;
    /// Whether it was inside a camera's view in the last rendered frame.
    bool IsVisible() const { return visible_; }

    void VisitFields(FieldVisitor& v) override;
    /// Registers with the render system (see drawable.h); overrides call these.
    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Called by CollectDraws implementations when something was queued.
    void MarkVisible() { visible_ = true; }
    void ClearVisible() { visible_ = false; }

private:
    std::vector<std::shared_ptr<Material>> materials_;
    // The copies this renderer made: slot i is its own when owned_[i] == materials_[i].get(). A
    // copied component starts with none, so it copies again instead of sharing the original's.
    std::vector<const Material*> owned_;
    bool visible_ = false;
};

/// World-space box of a mesh-space box under a model matrix.
Bounds TransformBounds(const Bounds& local, const Mat4& model);

} // namespace engine
