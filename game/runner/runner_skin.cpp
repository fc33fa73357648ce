/*
 * Lists the skin's three colours and its outfit for the field visitor, after the base fields.
 */
#include "game/runner/runner_skin.h"

void RunnerSkin::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "skinColor", skinColor);
    engine::Field(v, "hairColor", hairColor);
    engine::Field(v, "underwearColor", underwearColor);
    engine::Field(v, "clothing", clothing);
}
