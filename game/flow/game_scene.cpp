/*
 * Opens the game's package with a short-lived reader, takes the scene asset out of it and
 * instantiates the scene's roots into the world. Opening is asynchronous, so the package system is
 * pumped here until the operation ends; either failure is logged and returns false before anything
 * is instantiated.
 */
#include "game/flow/game_scene.h"

#include "engine/assets/asset_packages.h"
#include "engine/assets/resource_package.h"
#include "engine/assets/scene_asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "game/flow/game_ctr.h"

bool GameScene::Load() {
    using namespace engine;
    // Declared outside the block so that it outlives the handle and the reader, which are gone
    // before the roots are instantiated.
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
        // Also stops when nothing is pending, so an unfinished operation reaches the status check
        // instead of spinning here.
        while (!op->IsDone() && AssetPackages::PendingOperations() > 0) {
            AssetPackages::Update();
        }
        if (op->Status() != EOperationStatus::Succeed) {
            Log::Error("The game scene cannot be read: the package {0} does not open ({1})", GameCtr::PackageName,
                       op->Error());
            return false;
        }
        std::shared_ptr<AssetHandle> handle = reader.LoadAssetSync<SceneAsset>(kLocation);
        scene = handle->GetAssetObject<SceneAsset>();
        handle->Release();
    }
    if (!scene) {
        Log::Error("The game scene \"{0}\" does not load", kLocation);
        return false;
    }
    for (GameObject* root : scene->Roots()) {
        Instantiate(*root, nullptr);
    }
    return true;
}
