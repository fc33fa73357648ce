/*
 * Splits "Main#sub" references and picks the named asset out of its container.
 */
#include "engine/assets/sub_assets.h"

#include <string>

#include "engine/assets/asset_error.h"

namespace engine {

SubAssetReference SplitSubAssetReference(std::string_view location) {
    // The first '#' splits: "a#b#c" gives "a" and "b#c". Both parts are views into the argument,
    // whose text must outlive them.
    size_t hash = location.find('#');
    if (hash == std::string_view::npos) {
        return {location, {}};
    }
    return {location.substr(0, hash), location.substr(hash + 1)};
}

std::shared_ptr<Asset> SelectSubAsset(std::shared_ptr<Asset> asset, std::string_view main, std::string_view sub) {
    if (sub.empty()) {
        return asset;
    }
    if (auto* container = dynamic_cast<SubAssetSource*>(asset.get())) {
        for (auto& s : container->SubAssets()) {
            if (s->Name() == sub) {
                return s;
            }
        }
    }
    // Also reached when the asset is not a container at all.
    throw AssetReferenceError("\"" + std::string(main) + "\" has no sub-asset \"" + std::string(sub) + "\"");
}

} // namespace engine
