/*
 * Forwards scene, raw file and asset info requests to the default resource package, which each
 * method looks up through Package. When there is no package the error is logged there and the
 * caller gets an empty result, so results need a check before use. The plain scene overloads
 * return a handle without waiting, while the two coroutines wait for the load to finish.
 */
#include "game/flow/asset_helper.h"

// Asks for the package on each call instead of keeping the pointer, so a change of default package
// takes effect at the next request.
engine::ResourcePackage* AssetHelper::Package() {
    engine::ResourcePackage* p = engine::AssetPackages::GetDefaultPackage();
    if (!p) {
        engine::Log::Error("AssetHelper: no default package");
    }
    return p;
}

std::shared_ptr<engine::SceneHandle> AssetHelper::LoadSceneAsync(const std::string& location,
                                                                 engine::LoadSceneMode sceneMode, bool activateOnLoad,
                                                                 int priority) {
    engine::ResourcePackage* p = Package();
    return p ? p->LoadSceneAsync(location, sceneMode, activateOnLoad, priority) : nullptr;
}

std::shared_ptr<engine::SceneHandle> AssetHelper::LoadSceneAsync(const engine::AssetInfo& assetInfo,
                                                                 engine::LoadSceneMode sceneMode, bool activateOnLoad,
                                                                 int priority) {
    engine::ResourcePackage* p = Package();
    return p ? p->LoadSceneAsync(assetInfo, sceneMode, activateOnLoad, priority) : nullptr;
}

std::optional<engine::AssetInfo> AssetHelper::GetAssetInfo(const std::string& location) {
    engine::ResourcePackage* p = Package();
    return p ? p->GetAssetInfo(location) : std::nullopt;
}

// The location is taken by value because the coroutine can still be suspended after the caller's
// string is gone.
engine::Task<std::shared_ptr<engine::RawFileHandle>>
AssetHelper::LoadRawAssetAsync(std::string location, engine::CancellationToken cancellationToken) {
    engine::ResourcePackage* p = Package();
    if (!p) {
        co_return nullptr;
    }
    std::shared_ptr<engine::RawFileHandle> handle = p->LoadRawFileAsync(location);
    if (!co_await handle->Wait(cancellationToken)) {
        // The caller receives only null here and could not release the handle itself; after a
        // successful wait it is handed over unreleased.
        handle->Release();
        co_return nullptr;
    }
    co_return handle;
}

engine::Task<engine::LoadedScene> AssetHelper::LoadSceneAsyncAwaitable(std::string location,
                                                                       engine::CancellationToken cancellationToken,
                                                                       engine::LoadSceneMode sceneMode,
                                                                       bool activateOnLoad, int priority) {
    engine::ResourcePackage* p = Package();
    if (!p) {
        co_return engine::LoadedScene{};
    }
    std::shared_ptr<engine::SceneHandle> handle = p->LoadSceneAsync(location, sceneMode, activateOnLoad, priority);
    // An unsuccessful wait gives the same empty scene as a missing package, so the return value
    // alone does not tell the two apart.
    if (!co_await handle->Wait(cancellationToken)) {
        co_return engine::LoadedScene{};
    }
    co_return handle->SceneObject();
}
