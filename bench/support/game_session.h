#pragma once
// What the benchmarks of the whole game share: settings, folders and singletons as a fresh
// process has them, the game's start-up run frame by frame, and the size of a level template.
// Header-only: each benchmark program compiles it with the assets folder it was built with
// (SR_SOURCE_ASSETS_DIR).

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/assets/asset_packages.h"
#include "engine/assets/asset_paths.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/attribution.h"
#include "engine/platform/settings.h"
#include "framework/audio/audio_controller.h"
#include "game/data/player_data_ctr.h"
#include "game/flow/asset_helper.h"
#include "game/flow/game_ctr.h"
#include "game/flow/game_scene.h"

namespace bench_support {

/// Settings, folders and singletons as a fresh process has them, with a data folder of its own
/// that goes with the object.
struct Fresh {
    explicit Fresh(bool phone) {
        namespace fs = std::filesystem;
        dataDir = fs::temp_directory_path() / ("shape-runner-bench-" + std::to_string(::getpid()));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        engine::AssetPackages::Destroy();
        engine::AssetPaths::SetAssetsRoot(SR_SOURCE_ASSETS_DIR);
        engine::Application::SetAssetsPath(SR_SOURCE_ASSETS_DIR);
        engine::Settings::Clear();
        engine::Settings::LoadFile(std::string(SR_SOURCE_ASSETS_DIR) + "/settings.json");
        engine::Settings::Set("platform", phone ? "android" : "desktop");
        engine::Application::SetPersistentDataPath(dataDir.string());
        engine::Attribution::Stop();
        PlayerDataCtr::ResetInstanceForTests();
        PlayerDataCtr::SetPlayerData(nullptr);
        TorvaneFramework::Runtime::Audio::AudioController::ResetInstanceForTests();
    }
    ~Fresh() {
        engine::AssetPackages::Destroy();
        engine::Attribution::Stop();
        std::filesystem::remove_all(dataDir);
    }
    Fresh(const Fresh&) = delete;
    Fresh& operator=(const Fresh&) = delete;
    std::filesystem::path dataDir;
};

/// Loads the game scene and runs frames until start-up has finished; the number of frames it
/// took, -1 when it did not finish within ten seconds of game time.
inline int StartUp(engine::World& world, GameCtr*& ctr) {
    if (!GameScene::Load()) {
        return -1;
    }
    ctr = engine::FindFirstObjectOfType<GameCtr>();
    for (int frame = 1; frame <= 600; ++frame) {
        world.Frame(1.0f / 60.0f);
        if (ctr->IsReady()) {
            return frame;
        }
    }
    return -1;
}

/// Objects in a level template of the game's package: its size (0 when it does not load).
inline int TemplateObjects(const std::string& location) {
    engine::GameObject* tpl = AssetHelper::LoadAsset<engine::GameObject>(location, false);
    if (!tpl) {
        return 0;
    }
    int n = 0;
    std::vector<engine::Transform*> open{tpl->transform()};
    while (!open.empty()) {
        engine::Transform* t = open.back();
        open.pop_back();
        ++n;
        for (int i = 0; i < t->ChildCount(); ++i) {
            open.push_back(t->GetChild(i));
        }
    }
    return n;
}

} // namespace bench_support
