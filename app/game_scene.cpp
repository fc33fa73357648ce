#include "app/game_scene.h"

#include "engine/assets/resources.h"
#include "engine/assets/scene_asset.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace app {

std::unique_ptr<GameScene> GameScene::Load(engine::World& world, std::optional<int> level) {
    auto scene = engine::Resources::Load<engine::SceneAsset>("Scenes/Game");
    if (!scene) {
        engine::Log::Error("The game scene Scenes/Game does not load");
        return nullptr;
    }
    for (engine::GameObject* root : scene->Roots()) {
        engine::Instantiate(*root, nullptr);
    }
    (void)world;
    auto g = std::unique_ptr<GameScene>(new GameScene());
    g->level_ = level;
    return g;
}

void GameScene::AfterFrame() {}

void GameScene::OnQuit() {}

} // namespace app
