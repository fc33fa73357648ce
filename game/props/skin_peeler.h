#pragma once
/// `SkinPeeler`: a colour gate. Running through it recolours the runner's skin or hair, and the
/// gate goes away with its effect (optionally riding on her hair).

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/props/prop.h"
#include "game/runner/body_part.h"

class SkinPeeler : public Prop {
    ENGINE_COMPONENT(SkinPeeler)

    /// The colour applied.
    engine::Color targetColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// Which part is recoloured.
    BodyPart skinPart = BodyPart::Body;
    /// Play the destroy effect at the runner's hair effect point (it then rides along on her).
    bool isOverrideFXPos = false;
    /// The object destroyed in place of the gate (may be empty).
    engine::Ref<engine::GameObject> parent;

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnTriggerEnterPlayerAsync(Player& player) override;
};
