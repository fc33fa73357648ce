#pragma once
// SDKCtr: the one door through which the game shows ads and sends analytics events. It applies
// the ads-and-analytics switch, spaces interstitials at least 60 s of game time apart, turns the
// ad layer's results into one yes/no answer for a rewarded ad, and formats the analytics events.
// Placed in the scene with references to the two wrappers; the game controller calls Init().

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "framework/core/controller.h"
#include "game/sdk/ad_result.h"
#include "game/sdk/ads_sdk.h"
#include "game/sdk/attribution_sdk.h"

class SDKCtr : public TorvaneFramework::Runtime::Core::Controller<SDKCtr> {
    ENGINE_COMPONENT(SDKCtr)

public:
    /// The switch starts from the setting ads_enabled (true when it is missing).
    SDKCtr();

    /// Master switch for ads and analytics.
    bool enable = true;
    engine::Ref<AdsSDK> s_AdsSdk;
    engine::Ref<AttributionSDK> attributionSDK;
    /// Game time (seconds) of the last interstitial request that passed the spacing.
    float m_LastShowInterstitial = 0.0f;
    /// The caller's handler of the current (or last) rewarded ad.
    std::function<void(bool)> s_RewardedCallback;
    /// The current rewarded flow has delivered its answer.
    bool s_RewardedCallFinished = false;

    void VisitFields(engine::FieldVisitor& v) override;

    /// When enabled: logs "SDKCtr init", then starts the ad wrapper and the analytics wrapper.
    void Init() override;
    void ShowBanner();
    void ShowMRec();
    /// Takes the MREC off the screen again: the result screens that show it hide it when they close,
    /// so it never stays over the menu or a run.
    void HideMRec();
    /// Asks for an interstitial when more than 60 s of game time passed since the last request.
    void ShowInterstitial();
    /// Shows a rewarded ad; `handler` hears true once the reward is granted, false when the ad
    /// was not loaded, failed or was closed early. Disabled: true at once.
    void ShowRewarded(std::function<void(bool)> handler);
    /// Result handler given to the ad layer.
    void OnRewardedCall(ADResult result);
    /// Event "LevelStart" with "level" = gameMode_level.
    void LogLevelStart(const std::string& gameMode, std::int64_t level);
    /// Event "LevelEnd" with "level" = gameMode_level and "StageResults" = result.
    void LogLevelEnd(const std::string& gameMode, std::int64_t level, const std::string& result);
    /// Event "RV_ButtonShow" with "AD" = from.
    void LogShowAds(const std::string& from);

private:
    AdsSDK* Ads(const char* operation);
    AttributionSDK* Attribution(const char* operation);
};
