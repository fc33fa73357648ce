#pragma once
/// `SceneLighting`: the scene's lighting settings that are not a light of their own (the ambient
/// light that lit materials add). Placed in the game scene; applied when the scene loads.

#include "engine/core/type_registry.h"
#include "engine/math/types.h"

class SceneLighting : public engine::Behaviour {
    ENGINE_COMPONENT(SceneLighting)

    /// Ambient light colour (RenderSettings::ambientLight).
    engine::Color ambientLight{0.4f, 0.4f, 0.4f, 1.0f};

    void Awake() override;
    void VisitFields(engine::FieldVisitor& v) override;
};
