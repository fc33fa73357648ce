#pragma once
// The real game in a world: a copy of the game's package (so a test can give it a level table of
// its own), the shipped settings, a fresh data folder, the game scene loaded as the app loads it,
// and the events the game emits, captured.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_packages.h"
#include "engine/assets/asset_paths.h"
#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/platform/attribution.h"
#include "engine/platform/event_log.h"
#include "engine/platform/settings.h"
#include "game/data/player_data_ctr.h"
#include "game/flow/game_ctr.h"
#include "game/flow/game_scene.h"
#include "game/runner/player.h"
#include "tests/support/world_fixture.h"

namespace flow_test {

/// A level row for a test table.
struct Row {
    int id;
    std::string templatePath;
    int mode;
    int unlock = 0;
};

class GameFlowFixture : public testing_support::WorldFixture {
protected:
    GameFlowFixture() {
        namespace fs = std::filesystem;
        const fs::path source(SR_SOURCE_ASSETS_DIR);
        fs::copy(source / "DefaultPackage", assets.Path() / "DefaultPackage", fs::copy_options::recursive);
        fs::create_directory_symlink(source / "Resources", assets.Path() / "Resources");
        engine::AssetPackages::Destroy();
        engine::AssetPaths::SetAssetsRoot(assets.Path().string());
        engine::Application::SetAssetsPath(assets.Path().string());
        engine::Resources::Reset();
        engine::Settings::Clear();
        engine::Settings::LoadFile((source / "settings.json").string());
        engine::Attribution::Stop();
        PlayerDataCtr::ResetInstanceForTests();
        PlayerDataCtr::SetPlayerData(nullptr);
        listener = engine::EventLog::AddListener(
            [this](const std::string& line) { events.push_back(nlohmann::json::parse(line)); });
    }
    ~GameFlowFixture() override {
        engine::EventLog::RemoveListener(listener);
        engine::AssetPackages::Destroy();
        engine::Attribution::Stop();
        PlayerDataCtr::ResetInstanceForTests();
        PlayerDataCtr::SetPlayerData(nullptr);
        engine::Settings::Clear();
        engine::Resources::Reset();
        engine::AssetPaths::SetAssetsRoot(SR_SOURCE_ASSETS_DIR);
        engine::Application::SetAssetsPath(SR_SOURCE_ASSETS_DIR);
    }

    /// Replaces the package's level table (before start-up).
    void WriteLevelTable(const std::vector<Row>& rows) {
        nlohmann::ordered_json table;
        table["$type"] = "LevelConfig";
        table["datas"] = nlohmann::json::array();
        for (const Row& r : rows) {
            table["datas"].push_back(
                {{"ID", r.id}, {"TemplatePath", r.templatePath}, {"Mode", r.mode}, {"LevelUnlock", r.unlock}});
        }
        std::ofstream(assets.Path() / "DefaultPackage" / "Tables" / "LevelConfig.asset") << table.dump(2);
    }

    /// Loads the game scene and runs frames until start-up has finished (at most `maxFrames`).
    GameCtr& StartGame(int maxFrames = 300) {
        EXPECT_TRUE(GameScene::Load()) << log.Text();
        GameCtr* ctr = engine::FindFirstObjectOfType<GameCtr>();
        EXPECT_NE(ctr, nullptr);
        for (int i = 0; i < maxFrames && ctr && !ctr->IsReady(); ++i) {
            Step();
        }
        EXPECT_TRUE(ctr && ctr->IsReady()) << log.Text();
        return *ctr;
    }

    /// Live objects (not destroyed) carrying a T.
    template <class T> int CountLive() {
        int n = 0;
        for (auto& go : world.GetScene().Objects()) {
            if (go->IsAlive() && go->GetComponent<T>()) {
                ++n;
            }
        }
        return n;
    }

    /// The captured events named `name`.
    std::vector<nlohmann::json> EventsNamed(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events) {
            if (e["event"] == name) {
                out.push_back(e);
            }
        }
        return out;
    }

    /// The analytics file's lines.
    std::vector<nlohmann::json> Analytics() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dataFolder.Path() / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            out.push_back(nlohmann::json::parse(line));
        }
        return out;
    }

    testing_support::TempFolder assets;
    std::vector<nlohmann::json> events;
    int listener = -1;
};

} // namespace flow_test
