#pragma once
/// Built-in resources: assets that ship with the application under `assets/Resources/`,
/// addressed by their path below that folder without extension ("Config/GameSettings",
/// "Sprite/icon_coin"). References inside a resource (asset fields, nested prefabs) are resource
/// paths too. Loaded resources are cached until UnloadUnusedAssets().
///
/// Order of LoadAll: every file under the folder, subfolders included, sorted by its path
/// relative to `assets/Resources/`, byte by byte ("Sprite/a.png" < "Sprite/b.png" <
/// "Sprite/b/c.png" < "Sprite/c.png"). Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_handles.h"
#include "engine/assets/asset_type.h"

namespace engine {

/// An asynchronous resource load.
class ResourceRequest final : public AsyncOperationBase {
public:
    /// What was loaded (see AssetType::Select), or null (not found, another class, not done).
    Object* GetAsset() const { return selected_; }
    template <class T> AssetResult<T> GetAsset() const { return CastAssetResult<T>(selected_, owner_); }

private:
    friend class Resources;
    void Execute() override;
    std::string path_;
    AssetType type_;
    std::shared_ptr<Asset> owner_;
    Object* selected_ = nullptr;
};

class Resources {
public:
    /// The resource at `path` as `type`, or null when there is none of that class (a file that
    /// does not load is reported with one error line). `owner` receives the asset that holds the
    /// result (the prefab for scene objects).
    static Object* Load(std::string_view path, const AssetType& type, std::shared_ptr<Asset>* owner = nullptr);
    template <class T> static AssetResult<T> Load(std::string_view path) {
        std::shared_ptr<Asset> owner;
        Object* o = Load(path, AssetType::Of<T>(), &owner);
        return CastAssetResult<T>(o, owner);
    }

    /// Every resource of class `type` under `folder` ("" for all), in the order above.
    static std::vector<Object*> LoadAll(std::string_view folder, const AssetType& type,
                                        std::vector<std::shared_ptr<Asset>>* owners = nullptr);
    template <class T> static std::vector<AssetResult<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<Asset>> owners;
        std::vector<Object*> objects = LoadAll(folder, AssetType::Of<T>(), &owners);
        std::vector<AssetResult<T>> out;
        for (size_t i = 0; i < objects.size(); ++i) {
            out.push_back(CastAssetResult<T>(objects[i], owners[i]));
        }
        return out;
    }

    /// Loads in the next timing step.
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, const AssetType& type);
    template <class T> static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path) {
        return LoadAsync(path, AssetType::Of<T>());
    }

    /// Drops cached resources that nothing else holds.
    static void UnloadUnusedAssets();
    /// Forgets the folder listing and the cache (after the content changed, or the root moved).
    static void Reset();
};

} // namespace engine
