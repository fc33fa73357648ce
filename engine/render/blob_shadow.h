#pragma once
/// `BlobShadow`: a cheap soft round shadow on the ground under a dynamic object (the runner, props
/// that move). It is a dark, blurred disc drawn on the ground below the object's position (plus
/// `offset`), fading out and spreading as the object rises, up to `maxHeight` above the ground.
///
/// The ground is found with the ground probe (`SetGroundProbe`, normally a physics ray cast that
/// the game installs); without a probe, or when the probe finds nothing within `maxHeight`, the
/// shadow lies flat at the object's own height (its feet).

#include <functional>
#include <memory>

#include "engine/core/type_registry.h"
#include "engine/render/drawable.h"
#include "engine/render/material.h"

namespace engine {

/// The blob shadow component (see the top of this file).
class BlobShadow : public Component, public Drawable {
    ENGINE_COMPONENT(BlobShadow)

    /// Finds the ground below `origin` within `maxDistance`: fills the hit point and surface
    /// normal and returns true, or returns false when there is none.
    using GroundProbe = std::function<bool(Vec3 origin, float maxDistance, Vec3& point, Vec3& normal)>;
    /// Installs the probe every blob shadow uses (null: none).
    static void SetGroundProbe(GroundProbe probe);

    BlobShadow();

    /// Diameter of the shadow at ground contact, in world units.
    float size = 0.8f;
    /// Darkness at ground contact (0..1).
    float opacity = 0.35f;
    /// Height above the ground at which the shadow has faded away.
    float maxHeight = 3.0f;
    /// Offset from the object's position (object space) of the point the shadow is cast from.
    Vec3 offset{0.0f};

    /// Where the shadow was placed in the last frame it was drawn, and its opacity then.
    Vec3 LastGroundPoint() const { return lastPoint_; }
    float LastOpacity() const { return lastOpacity_; }

    void CollectDraws(RenderQueue& queue) override;
    void VisitFields(FieldVisitor& v) override;
    /// Registers with the render system (see drawable.h).
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Material> material_;
    Vec3 lastPoint_{0.0f};
    float lastOpacity_ = 0.0f;
};

} // namespace engine
