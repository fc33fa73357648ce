#include "game/flow/level.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/flow/game_ctr.h"
#include "game/runner/player.h"

void Level::Init(const LevelConfigData& data) {
    configData = data;
    levelType = static_cast<LevelType>(data.Mode);
}

void Level::Clear() {
    // The controller that loaded this level (never one made up here).
    if (GameCtr::HasInstance() || engine::FindFirstObjectOfType<GameCtr>()) {
        if (Player* runner = GameCtr::Instance().GetPlayer()) {
            runner->Clear();
        }
    }
    engine::Destroy(gameObject());
}

void Level::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "bodyEnergy", bodyEnergy);
}
