#pragma once
// A world laid out as the game scene lays out its screens: the asset package "DefaultPackage" of
// the game's own assets (editor simulation), a 1080 x 1920 screen, the screen manager with its
// default and popup canvases and every screen template registered from the package, the player
// data on a new record in the fixture's temporary folder, and the SDK object (ads and analytics
// on the simulated ad SDK, which fills every load after 0.5 s). Taps go through the scripted
// pointer and the UI's event system, as a player's finger would.

#include <string>
#include <vector>

#include "engine/assets/asset_packages.h"
#include "engine/assets/asset_paths.h"
#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/ad_mediation.h"
#include "engine/platform/attribution.h"
#include "engine/platform/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "framework/ui/ui_controller.h"
#include "game/data/player_data_ctr.h"
#include "game/flow/asset_helper.h"
#include "game/sdk/sdk_ctr.h"
#include "tests/game/screens/finger.h"
#include "tests/support/world_fixture.h"

namespace screens_test {

using TorvaneFramework::Runtime::UI::UI;
using TorvaneFramework::Runtime::UI::UIController;

class ScreensFixture : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        engine::Settings::Clear();
        engine::Settings::Set("attribution_environment", "sandbox");
        engine::Settings::Set("save_key", "Test#Key-0123456");
        engine::Settings::Set("ads_sdk_key", std::string(86, 'k'));
        engine::Settings::Set("ads_banner_unit", "3333333333333333");
        engine::Settings::Set("ads_mrec_unit", "4444444444444444");
        engine::Settings::Set("ads_interstitial_unit", "1111111111111111");
        engine::Settings::Set("ads_rewarded_unit", "2222222222222222");
        engine::Settings::Set("attribution_app_token", "tok3n4tests0");
        engine::Attribution::Stop();
        engine::Screen::SetSize(1080, 1920);
        engine::AssetPackages::Destroy();
        engine::AssetPaths::SetAssetsRoot(SR_GAME_ASSETS_DIR);
        engine::Resources::Reset();
        engine::AssetPackages::Initialize();
        engine::ResourcePackage* p = engine::AssetPackages::CreatePackage("DefaultPackage");
        engine::AssetPackages::SetDefaultPackage(p);
        auto op = p->InitializeAsync(engine::EditorSimulateModeParameters{});
        for (int i = 0; i < 10 && !op->IsDone(); ++i) {
            Step();
        }
        ASSERT_EQ(op->Status(), engine::EOperationStatus::Succeed);

        PlayerDataCtr::SetPlayerData(nullptr);
        PlayerDataCtr::Instance().Init();
        PlayerDataCtr::Instance().Load();

        MakeSdk();
        MakeCanvases();
    }

    void TearDown() override {
        engine::Attribution::Stop();
        engine::AssetPackages::Destroy();
        engine::Settings::Clear();
    }

    void MakeSdk() {
        engine::GameObject* go = Create("SDK");
        ads = go->AddComponent<AdsSDK>();
        attribution = go->AddComponent<AttributionSDK>();
        sdk = go->AddComponent<SDKCtr>();
        sdk->enable = true;
        sdk->s_AdsSdk = ads;
        sdk->attributionSDK = attribution;
        engine::AdSimulationOptions sim;
        sim.latencySeconds = 0.5f;
        sim.fillRate = 1.0f;
        sim.watchSeconds = 2.0f;
        world.GetOrAddSystem<engine::AdMediation>().SetSimulation(sim);
    }

    void MakeCanvases() {
        auto canvas = [&](const std::string& name, int order) {
            engine::GameObject* go = world.GetScene().CreateGameObjectWith<engine::RectTransform>(name);
            auto* c = go->AddComponent<engine::Canvas>();
            c->sortingOrder = order;
            return c;
        };
        engine::GameObject* go = Create("UIController");
        ui = go->AddComponent<UIController>();
        ui->canvas_defalut = canvas("canvas_defalut", 0);
        ui->canvas_popup = canvas("canvas_popup", 1);
    }

    /// Registers every screen template stored with the main menu's, as the start-up does.
    void RegisterScreens() {
        auto handle =
            engine::AssetPackages::GetDefaultPackage()->LoadAllAssetsSync("MenuForm", engine::AssetType::Of<UI>());
        std::vector<UI*> list;
        for (UI* u : handle->GetAllAssetObjects<UI>()) {
            list.push_back(u);
        }
        screenHandle = handle;
        ui->Init(list);
    }

    /// Taps the middle of a button, as a finger would.
    void Tap(const engine::Component* c) { finger.Tap(c); }

    UIController* ui = nullptr;
    SDKCtr* sdk = nullptr;
    AdsSDK* ads = nullptr;
    AttributionSDK* attribution = nullptr;
    std::shared_ptr<engine::AllAssetsHandle> screenHandle;
    Finger finger{[this] { Step(); }};
};

} // namespace screens_test
