/*
 * Loads the game's one scene through a short-lived package reader, copies its root objects into
 * the live world, and hands an optional start level to the controller among them. Opening the
 * package and reading the scene each have their own check, and both come before the copying, so a
 * failed load adds no objects. The returned object carries no state, so quitting looks the
 * controller up by type again.
 */
#include "app/game_scene.h"

#include "engine/assets/asset_packages.h"
#include "engine/assets/resource_package.h"
#include "engine/assets/scene_asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "game/flow/game_ctr.h"

namespace app {

namespace {
constexpr const char* kSceneLocation = "Game";
}

std::unique_ptr<GameScene> GameScene::Load(engine::World& world, std::optional<int> level) {
    using namespace engine;
    std::shared_ptr<SceneAsset> scene;
    {
        ResourcePackage reader(GameCtr::PackageName);
        std::shared_ptr<InitializationOperation> op;
        if (Application::Platform() == RuntimePlatform::Android) {
            op = reader.InitializeAsync(OfflinePlayModeParameters{});
        } else {
            EditorSimulateModeParameters params;
            params.packageRoot = EditorSimulateModeHelper::SimulateBuild(GameCtr::PackageName);
            op = reader.InitializeAsync(params);
        }
        // The loop also stops when no operation is pending, so an initialisation that nothing will
        // advance reaches the status check below instead of spinning here.
        while (!op->IsDone() && AssetPackages::PendingOperations() > 0) {
            AssetPackages::Update();
        }
        if (op->Status() != EOperationStatus::Succeed) {
            Log::Error("The game scene cannot be read: the package {0} does not open ({1})", GameCtr::PackageName,
                       op->Error());
            return nullptr;
        }
        std::shared_ptr<AssetHandle> handle = reader.LoadAssetSync<SceneAsset>(kSceneLocation);
        // This shared pointer is taken before the handle is released and outlives the reader,
        // which keeps the scene's roots available for copying after the block.
        scene = handle->GetAssetObject<SceneAsset>();
        handle->Release();
    }
    if (!scene) {
        Log::Error("The game scene \"{0}\" does not load", kSceneLocation);
        return nullptr;
    }
    for (GameObject* root : scene->Roots()) {
        Instantiate(*root, nullptr);
    }
    if (level) {
        if (auto* ctr = FindFirstObjectOfType<GameCtr>()) {
            ctr->SetStartLevel(*level);
        }
    }
    (void)world;
    return std::unique_ptr<GameScene>(new GameScene());
}

void GameScene::OnQuit() {
    if (auto* ctr = engine::FindFirstObjectOfType<GameCtr>()) {
        ctr->OnApplicationQuit();
    }
}

} // namespace app
