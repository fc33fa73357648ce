#pragma once
/// Assets that contain other assets (the sprites of an atlas) list them here; a sub-asset load of
/// such an asset answers the asset itself followed by these.

#include <memory>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class SubAssetSource {
public:
    virtual ~SubAssetSource() = default;
    /// The contained assets, in a stable order.
    virtual std::vector<std::shared_ptr<Asset>> SubAssets() const = 0;
};

} // namespace engine
