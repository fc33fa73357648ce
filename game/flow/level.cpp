#include "game/flow/level.h"

void Level::Init(const LevelConfigData& data) {
    configData = data;
    levelType = static_cast<LevelType>(data.Mode);
}

void Level::Clear() {}

void Level::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "bodyEnergy", bodyEnergy);
}
