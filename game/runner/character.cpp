/*
 * Routes the component's start into the overridable Init, and hands the speed, lateral band and
 * animator to the field visitor.
 */
#include "game/runner/character.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"

void Character::Start() {
    Init();
}

void Character::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "moveSpeed", moveSpeed);
    engine::Field(v, "xLimitMin", xLimitMin);
    engine::Field(v, "xLimitMax", xLimitMax);
    engine::Field(v, "animator", animator);
}
