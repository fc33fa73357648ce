#pragma once
// The game's package brought up for runner tests: the real DefaultPackage (editor simulation), or
// a copy of its runner, outfit and skin folders with a skin table of the test's own.

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/asset_packages.h"
#include "engine/assets/asset_paths.h"
#include "engine/assets/resources.h"
#include "engine/core/world.h"

namespace runner_test {

inline engine::ResourcePackage* StartPackage(engine::World& world, const std::filesystem::path& assetsRoot) {
    engine::AssetPackages::Destroy();
    engine::AssetPaths::SetAssetsRoot(assetsRoot.string());
    engine::Resources::Reset();
    engine::AssetPackages::Initialize();
    engine::ResourcePackage* p = engine::AssetPackages::CreatePackage("DefaultPackage");
    if (!p) {
        return nullptr;
    }
    engine::AssetPackages::SetDefaultPackage(p);
    auto op = p->InitializeAsync(engine::EditorSimulateModeParameters{});
    for (int i = 0; i < 10 && !op->IsDone(); ++i) {
        world.Step(1, 1.0f / 60.0f);
    }
    return op->Status() == engine::EOperationStatus::Succeed ? p : nullptr;
}

/// Copies the runner's folders of the game's package under `root`/DefaultPackage and writes
/// `skinTable` as its SkinConfig.
inline void MakeRunnerPackage(const std::filesystem::path& root, const std::string& skinTable) {
    namespace fs = std::filesystem;
    const fs::path from = fs::path(SR_ASSETS_DIR) / "DefaultPackage";
    const fs::path to = root / "DefaultPackage";
    fs::create_directories(to / "Tables");
    for (const char* folder : {"Runner", "Outfits", "Skins"}) {
        fs::copy(from / folder, to / folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    std::ofstream(to / "Tables" / "SkinConfig.asset") << skinTable;
}

} // namespace runner_test
