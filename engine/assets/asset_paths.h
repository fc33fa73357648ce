#pragma once
/// Where content is found. The app sets the roots at start-up (from its command line and
/// settings); without that the defaults below apply.

#include <string>

namespace engine {

class AssetPaths {
public:
    /// The content folder (`assets/`): the one set, else $SHAPE_RUNNER_ASSETS, else `assets/`
    /// next to the executable, else the source tree's.
    static std::string AssetsRoot();
    static void SetAssetsRoot(std::string path);
    /// The built-in resources: `<assets>/Resources`.
    static std::string ResourcesRoot();
    /// The folder of offline packages written by shape-pack: the one set, else
    /// $SHAPE_RUNNER_PACKAGES, else `packages/` next to the executable or one folder up, else the
    /// build tree's.
    static std::string PackagesRoot();
    static void SetPackagesRoot(std::string path);
};

} // namespace engine
