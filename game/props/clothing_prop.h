#pragma once
/// `ClothingProp`: an outfit gate. Running through it dresses the runner in its outfit and sets or
/// animates the matching body blend shape; the gate's display group is hidden and the gate goes
/// away with its effect played at its own place.

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/props/prop.h"
#include "game/runner/clothing_data.h"

class ClothingProp : public Prop {
    ENGINE_COMPONENT(ClothingProp)

    /// The outfit it puts on (may be empty).
    std::shared_ptr<::ClothingData> clothingData;
    /// Use the runner's animated outfit pop instead of setting the blend shape directly.
    bool isApplyEffect = false;
    /// The display group hidden when the gate is taken (may be empty).
    engine::Ref<engine::GameObject> parent;
    /// Passed on to the outfit pop.
    bool big = false;

    /// The outfit this gate puts on.
    const std::shared_ptr<::ClothingData>& ClothingData() const { return clothingData; }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    /// Does not make the base energy change: the blend shape is set through the outfit instead.
    void OnTriggerEnterPlayerAsync(Player& player) override;
    /// Ignores its arguments: the effect always plays at the gate's own place, and the gate's own
    /// object goes.
    void DestroyAsync(engine::Transform* fxPos, engine::GameObject* parent) override;
};
