#pragma once
/// Assets that contain other assets (the sprites of an atlas) list them here; a sub-asset load of
/// such an asset answers the asset itself followed by these.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class SubAssetSource {
public:
    virtual ~SubAssetSource() = default;
    /// The contained assets, in a stable order.
    virtual std::vector<std::shared_ptr<Asset>> SubAssets() const = 0;
};

/// A reference "Main#sub" split into the main asset's location and the sub-asset's name (empty
/// when there is no '#').
struct SubAssetReference {
    std::string_view main;
    std::string_view sub;
};
SubAssetReference SplitSubAssetReference(std::string_view location);

/// `asset` itself when `sub` is empty, else its sub-asset named `sub`; throws AssetReferenceError
/// naming both when there is none.
std::shared_ptr<Asset> SelectSubAsset(std::shared_ptr<Asset> asset, std::string_view main, std::string_view sub);

} // namespace engine
