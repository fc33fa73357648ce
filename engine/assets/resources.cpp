/*
 * Serves assets from the resource folder by path without extension, through one store shared by
 * the Resources functions and ResourceRequest. A load refreshes the listing if needed, matches
 * files to the path, picks a loader by type and extension, and reads the file unless it is cached.
 * A loader gets the store as its resolver, so loads can nest through Resolve, and the loading
 * stack turns a circular reference into an error.
 */
#include "engine/assets/resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <unordered_map>

#include "engine/assets/asset_error.h"
#include "engine/assets/asset_loaders.h"
#include "engine/assets/asset_paths.h"
#include "engine/assets/detail/content_files.h"
#include "engine/assets/detail/package_impl.h"
#include "engine/assets/prefab.h"
#include "engine/assets/sub_assets.h"
#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// The resource folder: its listing (made on first use) and the loaded assets.
class ResourceStore final : public AssetResolver {
public:
    // The root is compared on every call, so moving it drops the listing and the cache at the next
    // load. Cache keys are relative to the root and would otherwise answer with assets of the old
    // one.
    void EnsureIndex() {
        std::string root = AssetPaths::ResourcesRoot();
        if (indexed_ && root == root_) {
            return;
        }
        root_ = root;
        indexed_ = true;
        files_.clear();
        cache_.clear();
        std::error_code ec;
        files_ = detail::ListContentFiles(root_, ec);
    }

    // Files whose path without extension is `path`, in path order.
    std::vector<const std::string*> Candidates(std::string_view path) {
        std::vector<const std::string*> out;
        for (const std::string& f : files_) {
            std::string ext = ExtensionOf(f);
            // The length test makes the match exact: "Config/GameSettings" (19 characters) takes
            // "Config/GameSettings.json" (19 + 5 = 24) but not "Config/GameSettings2.json" (25).
            if (f.size() == path.size() + ext.size() && f.compare(0, path.size(), path) == 0) {
                out.push_back(&f);
            }
        }
        return out;
    }

    static const AssetLoader* LoaderFor(const std::string& file, const AssetType& type) {
        std::string ext = ExtensionOf(file);
        if (type.FromPrefab()) {
            // Such a type is loaded as the whole prefab, and a loader found for another type is
            // refused.
            const AssetLoader* l = AssetLoaders::Find(typeid(Prefab), ext);
            return l && l->type == std::type_index(typeid(Prefab)) ? l : nullptr;
        }
        return AssetLoaders::Find(type.type, ext);
    }

    // Throws AssetLoadError / AssetReferenceError (cycles).
    std::shared_ptr<Asset> LoadFile(const std::string& file, const AssetLoader& loader) {
        // With the loader's type in the key, one file read as two types gives two separate cached
        // assets.
        std::string key = file + "|" + loader.type.name();
        if (auto it = cache_.find(key); it != cache_.end()) {
            return it->second;
        }
        std::string location = file.substr(0, file.size() - ExtensionOf(file).size());
        // If A refers to B and B back to A, the stack holds A and B when A is asked for again, and
        // the message reads A -> B -> A. The cache cannot catch this, as an asset enters it only
        // after its loader returns.
        for (size_t i = 0; i < loading_.size(); ++i) {
            if (loading_[i].first == key) {
                std::string chain;
                for (size_t j = i; j < loading_.size(); ++j) {
                    chain += loading_[j].second + " -> ";
                }
                throw AssetReferenceError("\"" + location + "\" includes itself (" + chain + location + ")");
            }
        }
        AssetSource src;
        src.file = "Resources/" + file;
        std::optional<std::vector<std::uint8_t>> read = detail::ReadContentFile(fs::path(root_) / file);
        if (!read) {
            throw AssetLoadError(src.file, "", "the file cannot be read");
        }
        std::vector<std::uint8_t> bytes = std::move(*read);
        src.location = location;
        src.name = StemOf(file);
        src.extension = ExtensionOf(file);
        src.bytes = bytes;
        src.resolver = this;
        loading_.emplace_back(key, location);
        std::shared_ptr<Asset> asset;
        try {
            asset = AssetLoaders::Load(loader, src);
        } catch (...) {
            // A leftover entry would make the next load of this file look like a cycle.
            loading_.pop_back();
            throw;
        }
        loading_.pop_back();
        // Failed loads never get here, so such a file is read and reported again at the next
        // request.
        cache_[key] = asset;
        return asset;
    }

    std::shared_ptr<Asset> LoadLogged(const std::string& file, const AssetLoader& loader) {
        try {
            return LoadFile(file, loader);
        } catch (const AssetLoadError& e) {
            Log::Error("Asset load failed: {0}", e.what());
        } catch (const AssetReferenceError& e) {
            Log::Error("Asset load failed: Resources/{0}: {1}", file, e.what());
        }
        return nullptr;
    }

    // Files can share a path and differ in extension; the first in listing order that yields an
    // object of the type wins. A failed load passes null to Select, and the search goes on.
    Object* Load(std::string_view path, const AssetType& type, std::shared_ptr<Asset>* owner) {
        EnsureIndex();
        for (const std::string* file : Candidates(path)) {
            const AssetLoader* loader = LoaderFor(*file, type);
            if (!loader) {
                continue;
            }
            std::shared_ptr<Asset> asset = LoadLogged(*file, *loader);
            if (Object* selected = type.Select(asset.get())) {
                if (owner) {
                    *owner = asset;
                }
                return selected;
            }
        }
        return nullptr;
    }

    std::vector<Object*> LoadAll(std::string_view folder, const AssetType& type,
                                 std::vector<std::shared_ptr<Asset>>* owners) {
        EnsureIndex();
        std::string prefix(folder);
        while (!prefix.empty() && prefix.back() == '/') {
            prefix.pop_back();
        }
        // "Sprite" and "Sprite//" both become "Sprite/", which keeps out "Sprites/a.png"; "" and
        // "/" become the empty prefix, which matches every file.
        if (!prefix.empty()) {
            prefix += '/';
        }
        std::vector<Object*> out;
        for (const std::string& file : files_) {
            if (file.compare(0, prefix.size(), prefix) != 0) {
                continue;
            }
            const AssetLoader* loader = LoaderFor(file, type);
            if (!loader) {
                continue;
            }
            std::shared_ptr<Asset> asset = LoadLogged(file, *loader);
            if (Object* selected = type.Select(asset.get())) {
                out.push_back(selected);
                // Grows in step with the result, so index i means the same resource in both lists.
                if (owners) {
                    owners->push_back(asset);
                }
            }
        }
        return out;
    }

    // Uses the current listing and throws to the caller instead of logging. For "Main#sub" the
    // requested type describes the sub-asset, so the container is looked up as a plain Asset. The
    // first file with a loader decides; if it fails, no other is tried.
    std::shared_ptr<Asset> Resolve(std::string_view location, std::type_index type) override {
        auto [main, sub] = SplitSubAssetReference(location);
        for (const std::string* file : Candidates(main)) {
            const AssetLoader* loader =
                AssetLoaders::Find(sub.empty() ? type : std::type_index(typeid(Asset)), ExtensionOf(*file));
            if (!loader) {
                continue;
            }
            return SelectSubAsset(LoadFile(*file, *loader), main, sub);
        }
        throw AssetReferenceError("no built-in resource \"" + std::string(main) + "\"");
    }

    void UnloadUnused() {
        for (auto it = cache_.begin(); it != cache_.end();) {
            // A count of 1 means that only the cache holds the asset. Raw pointers do not count,
            // so a caller that loaded without taking the owner loses its object here.
            it = it->second.use_count() == 1 ? cache_.erase(it) : std::next(it);
        }
    }

    void Reset() {
        // Clearing the flag forces a new listing even when the root is unchanged.
        indexed_ = false;
        files_.clear();
        cache_.clear();
    }

private:
    bool indexed_ = false;
    std::string root_;
    std::vector<std::string> files_;
    std::unordered_map<std::string, std::shared_ptr<Asset>> cache_;
    std::vector<std::pair<std::string, std::string>> loading_;
};

ResourceStore& Store() {
    static ResourceStore s;
    return s;
}

} // namespace

void ResourceRequest::Execute() {
    // The request succeeds even when nothing was found; the null selection tells. Keeping the
    // owner protects the asset from UnloadUnused while the request lives.
    selected_ = Store().Load(path_, type_, &owner_);
    SetSucceed();
}

Object* Resources::Load(std::string_view path, const AssetType& type, std::shared_ptr<Asset>* owner) {
    return Store().Load(path, type, owner);
}

std::vector<Object*> Resources::LoadAll(std::string_view folder, const AssetType& type,
                                        std::vector<std::shared_ptr<Asset>>* owners) {
    return Store().LoadAll(folder, type, owners);
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path, const AssetType& type) {
    auto op = std::make_shared<ResourceRequest>();
    // The path is copied because the caller's view may be gone when Execute runs.
    op->path_ = std::string(path);
    op->type_ = type;
    detail::OperationQueue::Enqueue(op, 0);
    return op;
}

void Resources::UnloadUnusedAssets() {
    Store().UnloadUnused();
}

void Resources::Reset() {
    Store().Reset();
}

} // namespace engine
