#pragma once
/// Asynchronous operations and handles of the asset package.
///
/// Every load answers a handle (shared, so it can be passed on). A synchronous load's handle is
/// done at once; an asynchronous one finishes in the timing step of a later frame (step 4, before
/// the tasks resume, so `co_await handle->Wait()` resumes in the frame the load finished).
/// A handle holds one reference on the asset it loaded; `Release()` drops it (once; later calls
/// do nothing). Released assets stay cached until `ResourcePackage::UnloadUnusedAssets()`; an
/// asset object or an instance already taken from a handle stays valid after the release
/// (template objects of a prefab stay valid until its asset is unloaded).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_info.h"
#include "engine/assets/asset_type.h"
#include "engine/assets/scene_asset.h"
#include "engine/async/awaiters.h"

namespace engine {

class ResourcePackage;
namespace detail {
struct PackageImpl;
struct OperationQueue;
} // namespace detail

/// None: not started; Processing: queued or running; then Succeed or Failed.
enum class EOperationStatus { None, Processing, Succeed, Failed };

/// An operation that finishes in a later frame (or at once, for synchronous loads).
class AsyncOperationBase : public std::enable_shared_from_this<AsyncOperationBase> {
public:
    virtual ~AsyncOperationBase() = default;
    /// Where the operation is.
    EOperationStatus Status() const { return status_; }
    /// Succeeded or failed.
    bool IsDone() const { return status_ == EOperationStatus::Succeed || status_ == EOperationStatus::Failed; }
    /// Why it failed (empty otherwise).
    const std::string& Error() const { return error_; }
    /// 0 to 1.
    /// 0 to 1 (0.9 for a suspended scene load).
    float Progress() const { return progress_; }
    /// Awaitable: `co_await op->Wait(token)` answers true once the operation is done, false when
    /// `token` ended the wait first (the operation itself goes on). Resumes at the timing step.
    WaitUntil Wait(CancellationToken token = {});

protected:
    friend struct detail::OperationQueue;
    friend class ResourcePackage;
    /// Does the work; called once, on the main thread, by the package's timing step.
    virtual void Execute() = 0;
    void SetSucceed();
    void SetFailed(std::string error);

    EOperationStatus status_ = EOperationStatus::None;
    std::string error_;
    float progress_ = 0.0f;
    int priority_ = 0;
    std::uint64_t sequence_ = 0;
};

/// The package's initialisation.
class InitializationOperation final : public AsyncOperationBase {
private:
    friend class ResourcePackage;
    void Execute() override;
    std::weak_ptr<detail::PackageImpl> package_;
};

/// What all handles share: the package they came from, the asset's info and the reference.
class HandleBase : public AsyncOperationBase {
public:
    /// Not released, and its package still exists.
    bool IsValid() const;
    /// Drops this handle's reference on the asset (once).
    void Release();
    /// The info of the location the handle was made for (location only when the package does
    /// not know it).
    const AssetInfo& GetAssetInfo() const { return info_; }

protected:
    friend class ResourcePackage;
    void Execute() override;
    /// The load itself; throws nothing, reports through SetFailed.
    virtual void Load(detail::PackageImpl& package) = 0;
    void Hold(const std::string& providerKey) { held_.push_back(providerKey); }
    /// Loads the asset at the handle's location with a loader for its type: finds the manifest
    /// entry, picks the loader and loads, reporting a failure through SetFailed (null then).
    /// `providerKey` receives the cache key to hold once the caller accepts the asset.
    std::shared_ptr<Asset> LoadOwnEntry(detail::PackageImpl& pkg, std::string& providerKey);

    std::weak_ptr<detail::PackageImpl> package_;
    AssetInfo info_;
    AssetType type_;
    bool released_ = false;

private:
    std::vector<std::string> held_;
};

/// One asset.
class AssetHandle final : public HandleBase {
public:
    /// What was asked for: the asset, a prefab's template root (GameObject), or the component on
    /// it; null when the load failed or the handle was released.
    Object* AssetObject() const { return IsValid() ? selected_ : nullptr; }
    /// The loaded asset (a Prefab for scene objects); null when failed or released.
    std::shared_ptr<Asset> GetAsset() const { return IsValid() ? asset_ : nullptr; }
    /// AssetObject() as T (null when it is not a T).
    template <class T> AssetResult<T> GetAssetObject() const { return CastAssetResult<T>(AssetObject(), asset_); }
    /// Instantiates the prefab's template into the live world under `parent` (null: at the root);
    /// null when the asset is not a prefab or the handle is not valid.
    GameObject* InstantiateSync(Transform* parent = nullptr) const;

private:
    friend class ResourcePackage;
    void Load(detail::PackageImpl& package) override;
    std::shared_ptr<Asset> asset_;
    Object* selected_ = nullptr;
};

/// An asset and the assets it contains (the sprites of an atlas).
class SubAssetsHandle final : public HandleBase {
public:
    /// The asset itself first, then its sub-assets; empty when failed or released.
    std::vector<std::shared_ptr<Asset>> SubAssetObjects() const;
    /// The first sub-asset named `name` that is a T, or null.
    template <class T> std::shared_ptr<T> GetSubAssetObject(const std::string& name) const {
        for (const auto& a : SubAssetObjects()) {
            if (a->Name() == name) {
                if (auto t = std::dynamic_pointer_cast<T>(a)) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    /// Every sub-asset that is a T, in order.
    template <class T> std::vector<std::shared_ptr<T>> GetSubAssetObjects() const {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& a : SubAssetObjects()) {
            if (auto t = std::dynamic_pointer_cast<T>(a)) {
                out.push_back(std::move(t));
            }
        }
        return out;
    }

private:
    friend class ResourcePackage;
    void Load(detail::PackageImpl& package) override;
    std::vector<std::shared_ptr<Asset>> subAssets_;
};

/// All assets of a class stored together with a location (its whole bundle).
class AllAssetsHandle final : public HandleBase {
public:
    /// What each asset of the class offers (see AssetHandle::AssetObject), in the package's order
    /// (by path); empty when failed or released.
    std::vector<Object*> AllAssetObjects() const { return IsValid() ? selected_ : std::vector<Object*>{}; }
    /// AllAssetObjects() as T.
    template <class T> std::vector<AssetResult<T>> GetAllAssetObjects() const {
        std::vector<AssetResult<T>> out;
        if (!IsValid()) {
            return out;
        }
        for (size_t i = 0; i < selected_.size(); ++i) {
            out.push_back(CastAssetResult<T>(selected_[i], assets_[i]));
        }
        return out;
    }

private:
    friend class ResourcePackage;
    void Load(detail::PackageImpl& package) override;
    std::vector<std::shared_ptr<Asset>> assets_;
    std::vector<Object*> selected_;
};

/// The bytes of a file of the package, whatever its kind.
class RawFileHandle final : public HandleBase {
public:
    /// Empty when failed or released.
    /// The file's bytes; empty when failed or released.
    const std::vector<std::uint8_t>& GetRawFileData() const;
    /// The bytes as text.
    std::string GetRawFileText() const;

private:
    friend class ResourcePackage;
    void Load(detail::PackageImpl& package) override;
    std::vector<std::uint8_t> data_;
};

/// Single: the scene replaces every root object of the world; Additive: it joins them.
enum class LoadSceneMode { Single, Additive };

/// A scene file loaded into the world. With `Single` every root object of the world is destroyed
/// first; with `Additive` the scene's roots join the objects already there.
class SceneHandle final : public HandleBase {
public:
    /// The loaded scene (invalid until done, or when failed).
    const LoadedScene& SceneObject() const { return scene_; }
    /// A load started with activateOnLoad = false stops before its objects are made (progress
    /// 0.9, not done) until this is called; then the objects are made at once (or as soon as the
    /// file is read). Returns false when the handle is not suspended.
    bool UnSuspend();

private:
    friend class ResourcePackage;
    void Load(detail::PackageImpl& package) override;
    void Activate();
    LoadSceneMode mode_ = LoadSceneMode::Single;
    bool activateOnLoad_ = true;
    bool loaded_ = false;
    std::shared_ptr<Asset> asset_;
    LoadedScene scene_;
};

} // namespace engine
