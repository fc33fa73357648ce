#pragma once
/// `ResourcePackage`: a named asset package (the game has one, "DefaultPackage"). Made with
/// `AssetPackages::CreatePackage`, initialised once in one of two modes, then loaded from by
/// location (the file name without extension; see package_manifest.h):
///
/// - editor simulation: reads the package folder (`assets/<name>/`) and builds the manifest at
///   initialisation; files are read from the folder.
/// - offline: reads the manifest and the bundle files that `shape-pack` wrote into the build
///   output (`<build>/packages/<name>/`).
///
/// The same content gives the same assets in both modes. Every load answers a handle (see
/// asset_handles.h); failures are written to the log as one error line each (the file, the JSON
/// path and the cause for a file that does not load) and leave the handle failed, with no asset.
/// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_handles.h"
#include "engine/assets/asset_info.h"
#include "engine/assets/asset_type.h"

namespace engine {

enum class EPlayMode { EditorSimulateMode, OfflinePlayMode };

/// Editor simulation: the package's source folder (empty: `assets/<package name>`).
struct EditorSimulateModeParameters {
    std::string packageRoot;
};
/// Offline: the folder holding the packages written by shape-pack (empty: the default, see
/// AssetPaths::PackagesRoot()); the package is read from `<folder>/<package name>/`.
struct OfflinePlayModeParameters {
    std::string buildinRootDirectory;
};

/// Helper for editor simulation.
class EditorSimulateModeHelper {
public:
    /// The source folder whose manifest an editor-simulation initialisation builds for the
    /// package `packageName` (`<assets>/<packageName>`).
    static std::string SimulateBuild(const std::string& packageName);
};

class ResourcePackage {
public:
    /// A package named `name`, not yet initialised (AssetPackages::CreatePackage makes them).
    explicit ResourcePackage(std::string name);
    ~ResourcePackage();
    ResourcePackage(const ResourcePackage&) = delete;
    ResourcePackage& operator=(const ResourcePackage&) = delete;

    /// The package's name ("DefaultPackage").
    const std::string& PackageName() const;

    /// Starts the initialisation (it runs in the next timing step). A second initialisation
    /// fails at once.
    std::shared_ptr<InitializationOperation> InitializeAsync(const EditorSimulateModeParameters& params);
    std::shared_ptr<InitializationOperation> InitializeAsync(const OfflinePlayModeParameters& params);
    /// None before InitializeAsync, Processing while it runs, then Succeed or Failed.
    EOperationStatus InitializeStatus() const;
    /// The mode it was initialised in.
    EPlayMode PlayMode() const;

    /// Loads one asset as `type` (see AssetType): done when it returns.
    std::shared_ptr<AssetHandle> LoadAssetSync(std::string_view location, const AssetType& type);
    /// The same, finishing in a later timing step.
    std::shared_ptr<AssetHandle> LoadAssetAsync(std::string_view location, const AssetType& type, int priority = 0);
    template <class T> std::shared_ptr<AssetHandle> LoadAssetSync(std::string_view location) {
        return LoadAssetSync(location, AssetType::Of<T>());
    }
    template <class T> std::shared_ptr<AssetHandle> LoadAssetAsync(std::string_view location, int priority = 0) {
        return LoadAssetAsync(location, AssetType::Of<T>(), priority);
    }

    /// Loads an asset (its loader chosen by `type`) with the assets it contains.
    std::shared_ptr<SubAssetsHandle> LoadSubAssetsSync(std::string_view location, const AssetType& type);
    std::shared_ptr<SubAssetsHandle> LoadSubAssetsSync(const AssetInfo& info, const AssetType& type);
    std::shared_ptr<SubAssetsHandle> LoadSubAssetsAsync(std::string_view location, const AssetType& type,
                                                        int priority = 0);
    std::shared_ptr<SubAssetsHandle> LoadSubAssetsAsync(const AssetInfo& info, const AssetType& type, int priority = 0);

    /// Loads every asset of class `type` stored together with `location` (its bundle), in path
    /// order. Assets of other classes are left out; one that fails to load is reported and left out.
    std::shared_ptr<AllAssetsHandle> LoadAllAssetsSync(std::string_view location, const AssetType& type);
    std::shared_ptr<AllAssetsHandle> LoadAllAssetsAsync(std::string_view location, const AssetType& type,
                                                        int priority = 0);

    /// The bytes of any file of the package.
    std::shared_ptr<RawFileHandle> LoadRawFileSync(std::string_view location);
    std::shared_ptr<RawFileHandle> LoadRawFileAsync(std::string_view location, int priority = 0);

    /// Loads a scene file into the world (see SceneHandle).
    std::shared_ptr<SceneHandle> LoadSceneAsync(std::string_view location, LoadSceneMode mode = LoadSceneMode::Single,
                                                bool activateOnLoad = true, int priority = 100);
    std::shared_ptr<SceneHandle> LoadSceneAsync(const AssetInfo& info, LoadSceneMode mode = LoadSceneMode::Single,
                                                bool activateOnLoad = true, int priority = 100);

    /// What the package knows about `location`; nothing when it does not know it (or is not
    /// initialised).
    std::optional<AssetInfo> GetAssetInfo(std::string_view location) const;
    bool CheckLocationValid(std::string_view location) const { return GetAssetInfo(location).has_value(); }
    /// Every asset of the package, in path order.
    std::vector<AssetInfo> GetAllAssetInfos() const;

    /// Frees cached assets that no handle holds (assets still used elsewhere live on and are
    /// found again by the next load).
    void UnloadUnusedAssets();
    /// How many handles hold the asset at `location` (over all the classes it was loaded as).
    int GetRefCount(std::string_view location) const;

private:
    std::shared_ptr<InitializationOperation> BeginInitialize(EPlayMode mode, std::string root);
    template <class H>
    std::shared_ptr<H> Start(std::string_view location, const AssetType& type, bool async, int priority);
    std::shared_ptr<detail::PackageImpl> impl_;
};

} // namespace engine
