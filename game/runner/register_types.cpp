// The registered types of the runner: the player, its character and outfits.
// A new class that files name is one more line here (docs/architecture.md, "Registering types").

#include "engine/assets/data_asset.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "game/runner/character.h"
#include "game/runner/clothing.h"
#include "game/runner/clothing_data.h"
#include "game/runner/player.h"
#include "game/runner/runner_skin.h"
#include "game/runner/skin_applier.h"

void RegisterGameRunnerTypes() {
    engine::TypeRegistry::Register<Character>();
    engine::TypeRegistry::Register<Clothing>();
    engine::DataAssetRegistry::Register<ClothingData>();
    engine::TypeRegistry::Register<Player>();
    engine::TypeRegistry::Register<SkinApplier>();
    engine::TypeRegistry::Register<RunnerSkin>();
}
