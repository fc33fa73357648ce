#pragma once
/// What the package knows about one asset.

#include <string>

namespace engine {

struct AssetInfo {
    /// The package the asset is in.
    std::string packageName;
    /// The asset's location: its file name without extension.
    std::string location;
    /// Its path inside the package, with extension ("Levels/Level1.prefab").
    std::string assetPath;
    /// The bundle it is stored in: its top-level folder ("Levels"), "_root" for files at the top.
    std::string bundleName;
};

} // namespace engine
