#pragma once
/// Outfits: a `ClothingData` asset lists the pieces one outfit puts on the runner. Each element
/// names a mounted `Clothing` piece by id, what it covers, and which body blend shape each of the
/// piece's own blend shapes follows.

#include <vector>

#include "engine/assets/data_asset.h"
#include "game/runner/blend_shape.h"
#include "game/runner/body_part.h"

/// One piece of an outfit.
struct ClothingChildData : engine::Serializable {
    /// The `Clothing` piece on the model.
    int id = 0;
    /// Entry i: the body blend shape that the piece's blend shape i follows.
    std::vector<BlendShape> blendShapes;
    BodyPart bodyPart = BodyPart::Hair;

    void VisitFields(engine::FieldVisitor& v) override;
};

class ClothingData : public engine::DataAsset {
    ENGINE_DATA_ASSET(ClothingData)

    std::vector<ClothingChildData> clothingChildDatas;

    void VisitFields(engine::FieldVisitor& v) override;
};
