#include "game/runner/clothing.h"

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"

void ClothingChildData::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "id", id);
    engine::Field(v, "blendShapes", blendShapes);
    engine::Field(v, "bodyPart", bodyPart);
}

void ClothingData::VisitFields(engine::FieldVisitor& v) {
    DataAsset::VisitFields(v);
    engine::Field(v, "clothingChildDatas", clothingChildDatas);
}

namespace {

// The piece's own material (its renderer's copy, so recolouring one runner leaves the template
// and other runners alone); null without a renderer or a material.
engine::Material* MaterialOf(engine::SkinnedMeshRenderer* smr) {
    if (!smr) {
        return nullptr;
    }
    return smr->GetMaterial().get();
}

} // namespace

void Clothing::Start() {
    skinnedMeshRenderer = GetComponent<engine::SkinnedMeshRenderer>();
    if (engine::Material* m = MaterialOf(skinnedMeshRenderer.Get())) {
        originColor = m->GetColor();
    }
}

// A piece put on in the frame it is switched on has not started yet, so the calls below find its
// renderer themselves when they need it.
engine::SkinnedMeshRenderer* Clothing::Renderer() {
    if (!skinnedMeshRenderer) {
        skinnedMeshRenderer = GetComponent<engine::SkinnedMeshRenderer>();
    }
    return skinnedMeshRenderer.Get();
}

void Clothing::SetValue(int index, float v) {
    if (engine::SkinnedMeshRenderer* smr = Renderer()) {
        smr->SetBlendShapeWeight(index, v);
    }
}

void Clothing::SetColor(const engine::Color& color) {
    if (engine::Material* m = MaterialOf(Renderer())) {
        m->SetColor(color);
    }
}

void Clothing::ResetColor() {
    SetColor(originColor);
}

void Clothing::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "id", id);
    engine::Field(v, "bodyPart", bodyPart);
}
