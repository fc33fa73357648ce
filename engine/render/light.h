#pragma once
/// `Light`: the scene's directional light. It shines along its object's forward axis; lit
/// materials get colour x intensity x max(0, n . -direction) plus the ambient light
/// (RenderSettings). Only the first enabled light on an active object is used.

#include "engine/core/type_registry.h"
#include "engine/math/types.h"

namespace engine {

/// The kinds of light (the scene has one directional light).
enum class LightType { Directional = 0 };

/// The light component (see the top of this file).
class Light : public Behaviour {
    ENGINE_COMPONENT(Light)

    /// The light that lights the scene now: the first enabled one on an active object (in the
    /// order they were enabled), or null. Lights register with the render system while enabled,
    /// so this looks at them alone, not at every object of the scene.
    static Light* Active();
    void OnEnable() override;
    void OnDisable() override;

    LightType Type() const { return type_; }
    void SetType(LightType t) { type_ = t; }
    /// Colour and intensity (a multiplier of the colour).
    Color GetColor() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float Intensity() const { return intensity_; }
    void SetIntensity(float i) { intensity_ = i; }
    /// The direction the light travels in world space (its forward axis).
    Vec3 Direction() const;

    void VisitFields(FieldVisitor& v) override;

private:
    LightType type_ = LightType::Directional;
    Color color_ = Color::White();
    float intensity_ = 1.0f;
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::LightType, {"Directional", 0});
