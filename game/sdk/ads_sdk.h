#pragma once
// AdsSDK: the game's wrapper of the ad-mediation SDK. It starts the SDK, creates the banner and
// the MREC, keeps one interstitial and one rewarded ad loaded (reloading after use, and after a
// failed load with a capped exponential back-off: 2, 4, ... 64 s), and reports the events of a
// rewarded ad to the latest caller as ADResult values.
//
// The SDK key and the ad unit ids come from the settings (ads_sdk_key, ads_banner_unit,
// ads_mrec_unit, ads_interstitial_unit, ads_rewarded_unit); the key is a secret and never logged.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"
#include "engine/platform/ad_types.h"
#include "game/sdk/ad_result.h"

class AdsSDK : public engine::Behaviour {
    ENGINE_COMPONENT(AdsSDK)

public:
    /// Reads the ad unit ids from the settings and registers the delayed reloads by name.
    AdsSDK();

    std::string m_BannerAdUnitId;
    std::string m_InterstitialUnitId;
    /// Interstitial load failures since the last successful load.
    std::int32_t m_IntersititialRetryAttempt = 0;
    std::string m_RewardedAdId;
    /// Rewarded load failures since the last successful load.
    std::int32_t m_RewardedRetryAttempt = 0;
    /// Result handler of the latest rewarded request; kept after the show, so the results of
    /// later background reloads reach it too.
    std::function<void(ADResult)> m_RewardedCallback;
    std::string m_MRecAdUnitId;

    /// Starts the SDK with the SDK key and, without waiting for it, creates the banner, the
    /// interstitial, the rewarded ad and the MREC, in this order.
    void Initialize();

    void InitializeBannerAds();
    /// Shows the banner; the events file hears `ad_shown` once it is on screen (now, or when its
    /// ad has loaded).
    void ShowBanner();
    void InitializeInterstitialAds();
    void LoadInterstitial();
    /// Shows the interstitial when one is loaded; otherwise nothing.
    void ShowInterstitial();
    void InitializeRewardedAds();
    void LoadRewardedAd();
    /// Shows the rewarded ad when one is loaded; otherwise answers Load_Failure before returning
    /// and starts a load.
    void ShowRewardedAd(std::function<void(ADResult)> handler);
    void InitializeMRecAds();
    /// Shows the MREC; the events file hears `ad_shown` once it is on screen (now, or when its ad
    /// has loaded).
    void ShowMRec();
    /// Takes the MREC off the screen (it stays loaded for the next show).
    void HideMRec();

    // Handlers of the SDK's events (their arguments are ignored).
    void OnBannerAdLoadedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnBannerAdLoadFailedEvent(const std::string& adUnitId, const engine::AdError& errorInfo);
    void OnBannerAdClickedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnBannerAdRevenuePaidEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnBannerAdExpandedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnBannerAdCollapsedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);

    void OnInterstitialLoadedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const engine::AdError& errorInfo);
    void OnInterstitialDisplayedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId, const engine::AdError& errorInfo,
                                              const engine::AdInfo& adInfo);
    void OnInterstitialClickedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnInterstitialHiddenEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);

    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const engine::AdError& errorInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const engine::AdError& errorInfo,
                                          const engine::AdInfo& adInfo);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnRewardedAdHiddenEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const engine::AdReward& reward,
                                         const engine::AdInfo& adInfo);
    void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);

    void OnMRecAdLoadedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnMRecAdLoadFailedEvent(const std::string& adUnitId, const engine::AdError& errorInfo);
    void OnMRecAdClickedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnMRecAdRevenuePaidEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnMRecAdExpandedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnMRecAdCollapsedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);

    /// Back-off before the reload after `attempt` failures in a row: 2^min(6, attempt) seconds.
    static float RetryDelaySeconds(std::int32_t attempt);

private:
    void Report(ADResult result);
    /// Whether the banner or MREC view of the unit is drawn: shown, with a loaded ad.
    static bool IsViewOnScreen(const std::string& adUnitId);
    /// Emits `ad_shown` for the view when it is on screen now and was not (`wasOnScreen`) before.
    static void ViewMayHaveAppeared(const std::string& adUnitId, bool wasOnScreen, const char* format);
};
