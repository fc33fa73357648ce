#pragma once
// A world with the scene's SDK object (SDKCtr with AdsSDK and AttributionSDK), settings for the
// unit ids, key and token, a reachable network, a simulated ad SDK set per test, and a fresh data
// folder in the build tree.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/ad_mediation.h"
#include "engine/platform/application.h"
#include "engine/platform/attribution.h"
#include "engine/platform/settings.h"
#include "game/sdk/sdk_ctr.h"
#include "tests/support/world_fixture.h"

namespace sdk_test {

inline const std::string kSdkKey =
    "K3y_of-the-ad-sdk_for_tests_only_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOP";
inline const std::string kAppToken = "tok3n4tests0";
inline const std::string kInterstitialUnit = "1111111111111111";
inline const std::string kRewardedUnit = "2222222222222222";

inline engine::AdSimulationOptions Sim(float latency, float fill, float watch = 2.0f) {
    engine::AdSimulationOptions o;
    o.latencySeconds = latency;
    o.fillRate = fill;
    o.watchSeconds = watch;
    return o;
}

class SdkFixture : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        engine::Settings::Clear();
        engine::Settings::Set("ads_enabled", "true");
        engine::Settings::Set("ads_sdk_key", kSdkKey);
        engine::Settings::Set("ads_banner_unit", "3333333333333333");
        engine::Settings::Set("ads_mrec_unit", "4444444444444444");
        engine::Settings::Set("ads_interstitial_unit", kInterstitialUnit);
        engine::Settings::Set("ads_rewarded_unit", kRewardedUnit);
        engine::Settings::Set("attribution_app_token", kAppToken);
        engine::Settings::Set("attribution_environment", "sandbox");
        engine::Settings::Set("reachability", "lan"); // ads load whatever the machine's network is
        engine::Attribution::Stop();
        dataDir = std::filesystem::path(SR_TEST_TMP_DIR) / "data" /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine::Application::SetPersistentDataPath(dataDir.string());
    }
    void TearDown() override {
        engine::Attribution::Stop();
        engine::Application::SetPersistentDataPath("");
        engine::Settings::Clear();
    }

    /// The scene's SDK object, wired as the scene places it.
    SDKCtr* Make(bool enable, const engine::AdSimulationOptions& sim) {
        engine::GameObject* go = Create("SDK");
        ads = go->AddComponent<AdsSDK>();
        attribution = go->AddComponent<AttributionSDK>();
        ctr = go->AddComponent<SDKCtr>();
        ctr->enable = enable;
        ctr->s_AdsSdk = ads;
        ctr->attributionSDK = attribution;
        Sdk().SetSimulation(sim);
        return ctr;
    }
    engine::AdMediation& Sdk() { return world.GetOrAddSystem<engine::AdMediation>(); }
    double Now() const { return world.Clock().time; }
    /// Steps frame by frame until `done` holds (at most `seconds`); false on time-out.
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(std::ceil(seconds / kFrame)); ++i) {
            if (done()) {
                return true;
            }
            Step();
        }
        return done();
    }
    /// Game times of the loads started for `unit`.
    std::vector<double> LoadTimes(const std::string& unit) {
        std::vector<double> out;
        for (const auto& l : Sdk().Loads()) {
            if (l.adUnitId == unit) {
                out.push_back(l.time);
            }
        }
        return out;
    }
    std::vector<std::string> AnalyticsLines() const {
        std::vector<std::string> out;
        std::ifstream in(dataDir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            out.push_back(line);
        }
        return out;
    }

    std::filesystem::path dataDir;
    SDKCtr* ctr = nullptr;
    AdsSDK* ads = nullptr;
    AttributionSDK* attribution = nullptr;
};

} // namespace sdk_test
