#pragma once
/// `MeshRenderer`: draws the mesh of the `MeshFilter` on the same object with its material slots.
/// Sub-mesh i uses slot i; a sub-mesh without a slot uses the last slot; with no slot at all the
/// mesh is drawn with a plain white lit material.

#include "engine/render/renderer_component.h"

namespace engine {

/// The mesh renderer component (see the top of this file).
class MeshRenderer : public RendererComponent {
    ENGINE_COMPONENT(MeshRenderer)

    Bounds GetBounds() const override;
    void CollectDraws(RenderQueue& queue) override;
};

/// The material used where a renderer has none: white, lit.
const Material& DefaultMaterial();

} // namespace engine
