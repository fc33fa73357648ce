#pragma once
/// `RunnerSkin`: one skin of the runner, on the root of the skin's template ("RunnerSkin_<id>",
/// named by the skin's `SkinConfig` row): the colours of her skin, hair and underwear, and an
/// outfit (a hair style or a body outfit) that the skin puts on, if any.

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"
#include "game/runner/clothing_data.h"

class RunnerSkin : public engine::Behaviour {
    ENGINE_COMPONENT(RunnerSkin)

    /// Body material slots 0 and 2.
    engine::Color skinColor{1.0f, 0.8f, 0.68f, 1.0f};
    /// The base hair and every hair piece.
    engine::Color hairColor{0.42f, 0.24f, 0.14f, 1.0f};
    /// Body material slots 1 and 3.
    engine::Color underwearColor{0.95f, 0.35f, 0.55f, 1.0f};
    /// Put on with the skin; may be empty.
    std::shared_ptr<ClothingData> clothing;

    void VisitFields(engine::FieldVisitor& v) override;
};
