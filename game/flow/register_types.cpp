// The registered types of the game's flow: the controller, the level and the tables.
// A new class that files name is one more line here (docs/architecture.md, "Registering types").

#include "engine/assets/data_asset.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "game/flow/game_ctr.h"
#include "game/flow/game_layers.h"
#include "game/flow/level.h"
#include "game/flow/level_config.h"
#include "game/flow/loading_view.h"
#include "game/flow/scene_lighting.h"
#include "game/flow/skin_config.h"

void RegisterGameFlowTypes() {
    DefineGameLayers();
    engine::TypeRegistry::Register<GameCtr>();
    engine::TypeRegistry::Register<Level>();
    engine::DataAssetRegistry::Register<LevelConfig>();
    engine::DataAssetRegistry::Register<SkinConfig>();
    engine::TypeRegistry::Register<LoadingView>();
    engine::TypeRegistry::Register<SceneLighting>();
}
