#include "game/flow/level.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/camera/game_camera.h"
#include "game/flow/game_ctr.h"
#include "game/runner/player.h"

namespace {

/// The game controller that loaded this level, if there is one (never one made up here).
GameCtr* CurrentGameCtr() {
    if (GameCtr::HasInstance() || engine::FindFirstObjectOfType<GameCtr>()) {
        return &GameCtr::Instance();
    }
    return nullptr;
}

} // namespace

void Level::Init(const LevelConfigData& data) {
    configData = data;
    levelType = static_cast<LevelType>(data.Mode);
}

void Level::Start() {
    // The lowest surface she can stand on: track pieces, ramps, chutes, pool floors. A level
    // without any (a bare test stage) counts the runner's start height, 0.
    const int road = engine::Layers::NameToLayer("Road");
    float lowest = 0.0f;
    bool any = false;
    for (engine::Collider* c : gameObject()->GetComponentsInChildren<engine::Collider>(true)) {
        if (c->gameObject()->Layer() != road || c->IsTrigger()) {
            continue;
        }
        const float top = c->GetBounds().Max().y;
        lowest = any ? std::min(lowest, top) : top;
        any = true;
    }
    fallHeight_ = lowest - kFallDepth;
}

void Level::Update() {
    if (fell_) {
        return;
    }
    GameCtr* ctr = CurrentGameCtr();
    Player* runner = ctr ? ctr->GetPlayer() : nullptr;
    if (!runner || ctr->IsGameOver() || runner->transform()->Position().y >= fallHeight_) {
        return;
    }
    fell_ = true;
    engine::Log::Info("Level {0}: the runner fell off the track", gameObject()->Name());
    runner->Die();
    GameCamera::Instance().SetTarget(nullptr);
    ctr->SetIsGameOver(true);
}

void Level::Clear() {
    if (GameCtr* ctr = CurrentGameCtr()) {
        if (Player* runner = ctr->GetPlayer()) {
            runner->Clear();
        }
    }
    engine::Destroy(gameObject());
}

void Level::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "bodyEnergy", bodyEnergy);
}
