#pragma once
/// `AssetHelper`: the game's facade over the asset package. Every call goes to the default
/// package ("DefaultPackage", created and initialised by the game controller at start-up); no
/// call may be made before that initialisation has succeeded. A call made too early answers null
/// (nothing for `GetAssetInfo`, an empty list for the list loads) and is logged: with no default
/// package at all as "AssetHelper: no default package"; with a default package that is not (yet,
/// or not successfully) initialised, by the package as "<package>: not initialised; cannot load
/// "<location>"" (`GetAssetInfo` and the sub-asset loads, which look the location up first, answer
/// nothing without a line).
///
/// T is the requested class: an asset class (tables, textures: the result is the shared asset),
/// `engine::GameObject` (a template to instantiate) or a component class (that component on a
/// template's root). Failures are logged by the package and answered with null.

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/asset_packages.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/log.h"
#include "framework/core/type_name.h"

class AssetHelper {
public:
    /// Synchronous load. An empty name answers null without asking the package. With `isSpawn`
    /// and T = GameObject the template is instantiated at the root of the scene and the handle
    /// kept; otherwise the asset object is taken and the handle released at once.
    template <class T> static engine::AssetResult<T> LoadAsset(const std::string& assetName, bool isSpawn) {
        return LoadReleasing<T>(assetName, true, isSpawn, nullptr);
    }
    /// As above, but a scene object is always instantiated, under `parent`.
    template <class T>
    static engine::AssetResult<T> LoadAsset(const std::string& assetName, engine::Transform* parent) {
        return LoadReleasing<T>(assetName, false, true, parent);
    }
    /// Loads first and tests the name after: `handle` is set in every case (null only without a
    /// default package); a scene object is instantiated; the caller releases the handle.
    template <class T>
    static engine::AssetResult<T> LoadAsset(const std::string& assetName,
                                            std::shared_ptr<engine::AssetHandle>& handle) {
        return LoadKeeping<T>(assetName, nullptr, handle);
    }
    /// As the previous, instantiating under `parent`.
    template <class T>
    static engine::AssetResult<T> LoadAsset(const std::string& assetName, engine::Transform* parent,
                                            std::shared_ptr<engine::AssetHandle>& handle) {
        return LoadKeeping<T>(assetName, parent, handle);
    }

    /// The package's synchronous load, nothing else.
    template <class T> static std::shared_ptr<engine::AssetHandle> LoadAssetGetOperation(const std::string& assetName) {
        engine::ResourcePackage* p = Package();
        return p ? p->LoadAssetSync<T>(assetName) : nullptr;
    }
    /// The package's asynchronous load, not awaited.
    template <class T> static std::shared_ptr<engine::AssetHandle> LoadAssetAsyncHandle(const std::string& assetName) {
        engine::ResourcePackage* p = Package();
        return p ? p->LoadAssetAsync<T>(assetName) : nullptr;
    }

    /// The package's sub-asset loads, nothing else.
    template <class T> static std::shared_ptr<engine::SubAssetsHandle> LoadSubAssetsSync(const std::string& location) {
        engine::ResourcePackage* p = Package();
        return p ? p->LoadSubAssetsSync(location, engine::AssetType::Of<T>()) : nullptr;
    }
    template <class T>
    static std::shared_ptr<engine::SubAssetsHandle> LoadSubAssetsSync(const engine::AssetInfo& assetInfo) {
        engine::ResourcePackage* p = Package();
        return p ? p->LoadSubAssetsSync(assetInfo, engine::AssetType::Of<T>()) : nullptr;
    }
    template <class T> static std::shared_ptr<engine::SubAssetsHandle> LoadSubAssetsAsync(const std::string& location) {
        engine::ResourcePackage* p = Package();
        return p ? p->LoadSubAssetsAsync(location, engine::AssetType::Of<T>()) : nullptr;
    }

    /// The package's scene load, not awaited.
    static std::shared_ptr<engine::SceneHandle>
    LoadSceneAsync(const std::string& location, engine::LoadSceneMode sceneMode = engine::LoadSceneMode::Single,
                   bool activateOnLoad = true, int priority = 100);
    static std::shared_ptr<engine::SceneHandle>
    LoadSceneAsync(const engine::AssetInfo& assetInfo, engine::LoadSceneMode sceneMode = engine::LoadSceneMode::Single,
                   bool activateOnLoad = true, int priority = 100);

    /// The package's asset info for the location, or nothing.
    static std::optional<engine::AssetInfo> GetAssetInfo(const std::string& location);

    /// Asynchronous load awaited at the per-frame update timing; a cancellation ends the wait
    /// without an error and answers null. A scene object is instantiated; the handle is not
    /// released.
    template <class T>
    static engine::Task<engine::AssetResult<T>> LoadAssetAsync(std::string assetName,
                                                               engine::CancellationToken cancellationToken = {}) {
        engine::ResourcePackage* p = Package();
        if (!p) {
            co_return engine::AssetResult<T>{};
        }
        std::shared_ptr<engine::AssetHandle> handle = p->LoadAssetAsync<T>(assetName);
        if (!co_await handle->Wait(cancellationToken)) {
            co_return engine::AssetResult<T>{};
        }
        co_return Take<T>(*handle, nullptr, true);
    }

    /// One sub-asset named `assetName` of the asset at `location`, as T: null when the package
    /// does not know the location, when cancelled, or when there is no such sub-asset. The
    /// handle is released.
    template <class T>
    static engine::Task<engine::AssetResult<T>> LoadSubAssetAsync(std::string location, std::string assetName,
                                                                  engine::CancellationToken cancellationToken = {}) {
        std::shared_ptr<engine::SubAssetsHandle> handle = co_await AwaitSubAssets<T>(location, cancellationToken);
        if (!handle) {
            co_return engine::AssetResult<T>{};
        }
        engine::AssetResult<T> result = handle->template GetSubAssetObject<T>(assetName);
        handle->Release();
        co_return result;
    }

    /// Every sub-asset of class T of the asset at `location` (empty when unknown or cancelled).
    /// The handle is released.
    template <class T>
    static engine::Task<std::vector<engine::AssetResult<T>>>
    LoadAllSubAssetAsync(std::string location, engine::CancellationToken cancellationToken = {}) {
        std::shared_ptr<engine::SubAssetsHandle> handle = co_await AwaitSubAssets<T>(location, cancellationToken);
        if (!handle) {
            co_return std::vector<engine::AssetResult<T>>{};
        }
        std::vector<engine::AssetResult<T>> result = handle->template GetSubAssetObjects<T>();
        handle->Release();
        co_return result;
    }

    /// A raw file, awaited: the handle (the caller releases it), or null when cancelled.
    static engine::Task<std::shared_ptr<engine::RawFileHandle>>
    LoadRawAssetAsync(std::string location, engine::CancellationToken cancellationToken = {});

    /// A scene load, awaited: the loaded scene, or an empty (invalid) scene when cancelled.
    static engine::Task<engine::LoadedScene>
    LoadSceneAsyncAwaitable(std::string location, engine::CancellationToken cancellationToken = {},
                            engine::LoadSceneMode sceneMode = engine::LoadSceneMode::Single, bool activateOnLoad = true,
                            int priority = 100);

    /// Every asset of class T stored together with the asset at `location` (its bundle), loaded
    /// asynchronously; the wait lives as long as `runner`. Logs "assets count:<n>"; an empty
    /// result also logs the error "LoadAllAssetsASync Error:<full class name of T>". The handle
    /// is not released.
    template <class T>
    static engine::Task<std::vector<engine::AssetResult<T>>> LoadAllAssetsASync(std::string location,
                                                                                engine::Component* runner) {
        engine::Task<std::vector<engine::AssetResult<T>>> task = LoadAllAssets<T>(std::move(location));
        task.WithOwner(runner);
        return task;
    }

private:
    static engine::ResourcePackage* Package();

    template <class T>
    static engine::AssetResult<T> Take(engine::AssetHandle& handle, engine::Transform* parent, bool spawn) {
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            if (spawn) {
                return handle.InstantiateSync(parent);
            }
        }
        return handle.GetAssetObject<T>();
    }

    template <class T>
    static engine::AssetResult<T> LoadReleasing(const std::string& assetName, bool atRoot, bool isSpawn,
                                                engine::Transform* parent) {
        if (assetName.empty()) {
            return {};
        }
        engine::ResourcePackage* p = Package();
        if (!p) {
            return {};
        }
        std::shared_ptr<engine::AssetHandle> handle = p->LoadAssetSync<T>(assetName);
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            if (isSpawn) {
                // The handle stays held: the instance's template lives on in the package.
                return handle->InstantiateSync(atRoot ? nullptr : parent);
            }
        }
        engine::AssetResult<T> result = handle->GetAssetObject<T>();
        handle->Release();
        return result;
    }

    template <class T>
    static engine::AssetResult<T> LoadKeeping(const std::string& assetName, engine::Transform* parent,
                                              std::shared_ptr<engine::AssetHandle>& handle) {
        engine::ResourcePackage* p = Package();
        if (!p) {
            handle = nullptr;
            return {};
        }
        handle = p->LoadAssetSync<T>(assetName);
        if (assetName.empty()) {
            return {};
        }
        return Take<T>(*handle, parent, true);
    }

    // The sub-asset load of `location`, awaited; null (handle released) when the location is
    // unknown or the wait was cancelled.
    template <class T>
    static engine::Task<std::shared_ptr<engine::SubAssetsHandle>> AwaitSubAssets(std::string location,
                                                                                 engine::CancellationToken token) {
        std::optional<engine::AssetInfo> info = GetAssetInfo(location);
        engine::ResourcePackage* p = Package();
        if (!info || !p) {
            co_return nullptr;
        }
        std::shared_ptr<engine::SubAssetsHandle> handle = p->LoadSubAssetsAsync(*info, engine::AssetType::Of<T>());
        if (!co_await handle->Wait(token)) {
            handle->Release();
            co_return nullptr;
        }
        co_return handle;
    }

    template <class T> static engine::Task<std::vector<engine::AssetResult<T>>> LoadAllAssets(std::string location) {
        std::vector<engine::AssetResult<T>> list;
        engine::ResourcePackage* p = Package();
        if (!p) {
            co_return list;
        }
        std::shared_ptr<engine::AllAssetsHandle> handle = p->LoadAllAssetsAsync(location, engine::AssetType::Of<T>());
        co_await handle->Wait();
        std::vector<engine::AssetResult<T>> loaded = handle->template GetAllAssetObjects<T>();
        engine::Log::Info("assets count:{0}", loaded.size());
        if (!loaded.empty()) {
            for (auto& a : loaded) {
                list.push_back(a);
            }
        } else {
            engine::Log::Error("LoadAllAssetsASync Error:{0}", TorvaneFramework::Runtime::Core::FullClassNameOf<T>());
        }
        co_return list;
    }
};
