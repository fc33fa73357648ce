#pragma once
/// `Material`: how a surface is shaded: a shader choice (lit or unlit), a render mode (opaque,
/// alpha-blended, additive), a colour property "_Color", an optional main texture "_MainTex" and
/// further named colours and floats for particle and UI shaders.
///
/// Materials are shared assets. Renderers hand out per-renderer copies on first write access
/// (`RendererComponent::GetMaterial()` / `Materials()`), so recolouring one object does not recolour every
/// object that shares the asset.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/fields.h"
#include "engine/math/types.h"

namespace engine {

class Texture;

/// The shading model.
enum class ShaderKind {
    Lit = 0,   ///< diffuse lighting from the directional light plus ambient
    Unlit = 1, ///< colour times texture, no lighting
};

/// How the surface is combined with what is behind it.
enum class RenderMode {
    Opaque = 0,      ///< writes depth; drawn first, front to back
    Transparent = 1, ///< alpha blended, no depth writes; drawn after opaques, back to front
    Additive = 2,    ///< added to what is behind, no depth writes
};

/// The material asset (see the top of this file). Files (`.mat`) hold its fields:
/// `{"shader": "Lit", "renderMode": "Opaque", "color": [r, g, b, a], "texture": "location",
///   "doubleSided": false, "renderQueue": 0}`.
class Material : public Asset, public Serializable {
public:
    /// The main colour's property name.
    static constexpr const char* kColor = "_Color";
    /// The main texture's property name.
    static constexpr const char* kMainTex = "_MainTex";

    Material() = default;
    /// A material with a shader and a main colour.
    explicit Material(ShaderKind shader, const Color& color = Color::White());

    /// The shading model and the render mode.
    ShaderKind Shader() const { return shader_; }
    void SetShader(ShaderKind s) { shader_ = s; }
    RenderMode GetRenderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode m) { renderMode_ = m; }
    /// Draw both faces (plane-like meshes seen from behind); false culls back faces.
    bool DoubleSided() const { return doubleSided_; }
    void SetDoubleSided(bool v) { doubleSided_ = v; }
    /// Order within the transparent pass: higher draws later (on top); ties sort back to front.
    int GetRenderQueue() const { return renderQueue_; }
    void SetRenderQueue(int q) { renderQueue_ = q; }

    /// The main colour ("_Color", white by default).
    Color GetColor() const { return GetColor(kColor); }
    void SetColor(const Color& c) { SetColor(kColor, c); }
    /// A named colour; white when the material has no such property.
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& c);
    /// A named float; 0 when absent.
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float v);
    /// A named texture; null when absent.
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
    /// The main texture ("_MainTex").
    std::shared_ptr<Texture> MainTexture() const { return GetTexture(kMainTex); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(kMainTex, std::move(t)); }
    /// Whether a colour, float or texture of this name is set.
    bool HasProperty(std::string_view name) const;

    /// A copy with a new identity (the texture is shared). The copy is named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

    void VisitFields(FieldVisitor& v) override;

private:
    ShaderKind shader_ = ShaderKind::Lit;
    RenderMode renderMode_ = RenderMode::Opaque;
    bool doubleSided_ = false;
    int renderQueue_ = 0;
    Color color_ = Color::White();         // "_Color"
    std::shared_ptr<Texture> mainTexture_; // "_MainTex"
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, std::shared_ptr<Texture>>> textures_;
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::ShaderKind, {"Lit", 0}, {"Unlit", 1});
ENGINE_ENUM_NAMES(engine::RenderMode, {"Opaque", 0}, {"Transparent", 1}, {"Additive", 2});
