/*
 * Copies the component's ambient colour into the global render settings once, when it wakes.
 */
#include "game/flow/scene_lighting.h"

#include "engine/render/render_settings.h"

void SceneLighting::Awake() {
    engine::RenderSettings::SetAmbientLight(ambientLight);
}

void SceneLighting::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "ambientLight", ambientLight);
}
