/*
 * Works out the folders that content is read from. The assets folder is delegated to Application,
 * while the packages folder is searched for again on each call, so a changed override or
 * environment variable takes effect at the next one.
 */
#include "engine/assets/asset_paths.h"

#include "engine/platform/application.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace engine {

namespace {
std::string& PackagesOverride() {
    static std::string path;
    return path;
}
} // namespace

// The content folder is the application's (its command line, environment and fallbacks).
std::string AssetPaths::AssetsRoot() {
    return Application::AssetsPath();
}

void AssetPaths::SetAssetsRoot(std::string path) {
    Application::SetAssetsPath(std::move(path));
}

std::string AssetPaths::ResourcesRoot() {
    return (fs::path(AssetsRoot()) / "Resources").string();
}

std::string AssetPaths::PackagesRoot() {
    if (!PackagesOverride().empty()) {
        return PackagesOverride();
    }
    // A variable that is set but empty counts as unset; any other value is returned without
    // checking that the folder exists.
    if (const char* env = std::getenv("SHAPE_RUNNER_PACKAGES"); env && *env) {
        return env;
    }
    std::error_code ec;
    if (fs::path dir = Application::ExecutableFolder(); !dir.empty()) {
        for (fs::path candidate : {dir / "packages", dir.parent_path() / "packages"}) {
            // The error_code overload reports failure as false instead of throwing, so an
            // unreadable candidate is simply passed over.
            if (fs::is_directory(candidate, ec)) {
                return candidate.string();
            }
        }
    }
#ifdef SR_BUILD_PACKAGES_DIR
    return SR_BUILD_PACKAGES_DIR;
#else
    return "packages";
#endif
}

void AssetPaths::SetPackagesRoot(std::string path) {
    PackagesOverride() = std::move(path);
}

} // namespace engine
