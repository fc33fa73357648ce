#include "engine/assets/asset_paths.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace engine {

namespace {
struct Roots {
    std::string assets;
    std::string packages;
};
Roots& R() {
    static Roots r;
    return r;
}
fs::path ExeDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}
} // namespace

std::string AssetPaths::AssetsRoot() {
    if (!R().assets.empty()) {
        return R().assets;
    }
    if (const char* env = std::getenv("SHAPE_RUNNER_ASSETS"); env && *env) {
        return env;
    }
    std::error_code ec;
    if (fs::path dir = ExeDir(); !dir.empty() && fs::is_directory(dir / "assets", ec)) {
        return (dir / "assets").string();
    }
#ifdef SR_SOURCE_ASSETS_DIR
    return SR_SOURCE_ASSETS_DIR;
#else
    return "assets";
#endif
}

void AssetPaths::SetAssetsRoot(std::string path) {
    R().assets = std::move(path);
}

std::string AssetPaths::ResourcesRoot() {
    return (fs::path(AssetsRoot()) / "Resources").string();
}

std::string AssetPaths::PackagesRoot() {
    if (!R().packages.empty()) {
        return R().packages;
    }
    if (const char* env = std::getenv("SHAPE_RUNNER_PACKAGES"); env && *env) {
        return env;
    }
    std::error_code ec;
    if (fs::path dir = ExeDir(); !dir.empty()) {
        for (fs::path candidate : {dir / "packages", dir.parent_path() / "packages"}) {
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
    R().packages = std::move(path);
}

} // namespace engine
