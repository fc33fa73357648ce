#pragma once
/// `Clothing`: an outfit piece mounted under the runner's model, inactive until an outfit puts it
/// on. Its blend shapes follow the body's, and its colour can be changed and reset.

#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/runner/body_part.h"
#include "game/runner/clothing_data.h"

class Clothing : public engine::Behaviour {
    ENGINE_COMPONENT(Clothing)

    int id = 0;
    BodyPart bodyPart = BodyPart::Hair;
    /// Found on the same object when the piece starts (or at the first SetValue).
    engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer;
    engine::Color originColor{1, 1, 1, 1};
    /// The outfit element it was put on for (none until then).
    std::optional<ClothingChildData> clothingChildData;

    const std::optional<ClothingChildData>& GetClothingChildData() const { return clothingChildData; }
    void SetClothingChildData(const ClothingChildData& d) { clothingChildData = d; }
    int ID() const { return id; }
    BodyPart GetBodyPart() const { return bodyPart; }

    void Start() override;
    /// Sets the weight (0 to 100) of the piece's blend shape `index`.
    void SetValue(int index, float v);
    /// Sets the piece's material colour "_Color".
    void SetColor(const engine::Color& color);
    /// Back to the colour the piece started with.
    void ResetColor();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    /// The piece's renderer, looked up when not known yet.
    engine::SkinnedMeshRenderer* Renderer();
};
