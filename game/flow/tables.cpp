/*
 * Binds the level and skin tables' fields to the names a visitor knows them by. A table visits its
 * base, then its row list, and the rows list their own fields. The strings are separate from the
 * member names, so renaming a member alone leaves the data's names unchanged.
 */
#include "engine/core/fields.h"
#include "game/flow/level_config.h"
#include "game/flow/skin_config.h"

void LevelConfigData::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "ID", ID);
    engine::Field(v, "TemplatePath", TemplatePath);
    engine::Field(v, "Mode", Mode);
    engine::Field(v, "LevelUnlock", LevelUnlock);
}

void LevelConfig::VisitFields(engine::FieldVisitor& v) {
    IConfig::VisitFields(v);
    engine::Field(v, "datas", datas);
}

void SkinConfigData::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "ID", ID);
    engine::Field(v, "TemplatePath", TemplatePath);
    engine::Field(v, "Icon", Icon);
}

void SkinConfig::VisitFields(engine::FieldVisitor& v) {
    IConfig::VisitFields(v);
    engine::Field(v, "datas", datas);
}
