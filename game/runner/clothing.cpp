#include "game/runner/clothing.h"

#include "engine/render/skinned_mesh_renderer.h"

ENGINE_REGISTER_COMPONENT(Clothing);
ENGINE_REGISTER_DATA_ASSET(ClothingData);

void ClothingChildData::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "id", id);
    engine::Field(v, "blendShapes", blendShapes);
    engine::Field(v, "bodyPart", bodyPart);
}

void ClothingData::VisitFields(engine::FieldVisitor& v) {
    DataAsset::VisitFields(v);
    engine::Field(v, "clothingChildDatas", clothingChildDatas);
}

void Clothing::Start() {}
void Clothing::SetValue(int, float) {}
void Clothing::SetColor(const engine::Color&) {}
void Clothing::ResetColor() {}

void Clothing::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "id", id);
    engine::Field(v, "bodyPart", bodyPart);
}
