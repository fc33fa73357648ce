#pragma once
// Internal: the state of one package, shared with its handles (which hold it weakly), and the
// queue of asynchronous operations.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset_handles.h"
#include "engine/assets/asset_loaders.h"
#include "engine/assets/detail/bundle_file.h"
#include "engine/assets/package_manifest.h"
#include "engine/assets/resource_package.h"

namespace engine::detail {

struct Provider {
    std::shared_ptr<Asset> strong; // dropped by UnloadUnusedAssets when no handle holds it
    std::weak_ptr<Asset> weak;     // finds it again while it is used elsewhere
    int refCount = 0;
    std::string path;
};

struct PackageImpl final : AssetResolver, std::enable_shared_from_this<PackageImpl> {
    std::string name;
    EPlayMode mode = EPlayMode::EditorSimulateMode;
    EOperationStatus initStatus = EOperationStatus::None;
    std::string root; // editor: the package folder; offline: the folder with manifest.json and bundles
    PackageManifest manifest;
    std::unordered_map<std::string, std::unique_ptr<BundleFile>> bundles;
    std::unordered_map<std::string, Provider> providers;
    std::vector<std::pair<std::string, std::string>> loading; // (provider key, location) being loaded

    bool Ready() const { return initStatus == EOperationStatus::Succeed; }
    std::string FileName(const ManifestEntry& e) const { return name + "/" + e.path; }
    /// Runs the initialisation; false (with `error`) when it fails.
    bool Initialise(std::string& error);

    /// The loader for an entry asked for as `type`; null (with `error`) when none fits.
    const AssetLoader* LoaderFor(const ManifestEntry& e, const AssetType& type, std::string& error) const;
    /// The bytes of an entry; throws AssetLoadError.
    std::vector<std::uint8_t> ReadBytes(const ManifestEntry& e);
    /// The cached or newly loaded asset; throws AssetLoadError, or AssetReferenceError for a cycle.
    std::shared_ptr<Asset> LoadEntry(const ManifestEntry& e, const AssetLoader& loader, std::string& key);
    /// A top-level load: as LoadEntry, but failures are logged (one line) and answer null.
    std::shared_ptr<Asset> LoadLogged(const ManifestEntry& e, const AssetLoader& loader, std::string& key);
    void AddRef(const std::string& key);
    void ReleaseRef(const std::string& key);
    /// Writes "<package>: <message>" as an error line.
    void Report(const std::string& message) const;

    std::shared_ptr<Asset> Resolve(std::string_view location, std::type_index type) override;
};

struct OperationQueue {
    /// Queues `op` (status Processing); runs it at once when there is no world.
    static void Enqueue(std::shared_ptr<AsyncOperationBase> op, int priority);
    static void Run(AsyncOperationBase& op) { op.Execute(); }
    static void Update();
    static size_t Pending();
    static void Clear();
};

} // namespace engine::detail
