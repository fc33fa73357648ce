/*
 * Connects the game to the mediation layer for four ad formats: banner, interstitial, rewarded and
 * MREC. Initialize sets up the SDK and subscribes to its events, and from then on those events
 * drive the work. The two full-screen formats keep an ad in stock by loading again after a display
 * ends or fails, and after a growing delay when a load fails. Rewarded events are also translated
 * into ADResult values for one stored handler. Banner and MREC share a check that logs an ad only
 * when its view comes on screen.
 */
#include "game/sdk/ads_sdk.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/ad_mediation.h"
#include "engine/platform/event_log.h"
#include "engine/platform/settings.h"

using engine::AdError;
using engine::AdInfo;
using engine::AdMediation;
using engine::AdReward;

namespace {
constexpr const char* kSdkKeySetting = "ads_sdk_key";
} // namespace

AdsSDK::AdsSDK() {
    // The unit IDs are read once here, so a setting changed later does not reach this object.
    m_BannerAdUnitId = engine::Settings::GetString("ads_banner_unit");
    m_InterstitialUnitId = engine::Settings::GetString("ads_interstitial_unit");
    m_RewardedAdId = engine::Settings::GetString("ads_rewarded_unit");
    m_MRecAdUnitId = engine::Settings::GetString("ads_mrec_unit");
    // The back-off reloads are delayed method calls by name.
    RegisterMethod("LoadInterstitial", [this] { LoadInterstitial(); });
    // The registered names must stay equal to the strings passed to Invoke in the load-failed
    // handlers, or the delayed reload finds no method.
    RegisterMethod("LoadRewardedAd", [this] { LoadRewardedAd(); });
}

float AdsSDK::RetryDelaySeconds(std::int32_t attempt) {
    // The wait doubles with each failure and stops growing at the sixth: attempt 1 gives 2 s,
    // attempt 2 gives 4 s, attempt 3 gives 8 s, and attempts 6 and 7 both give 64 s. The cap also
    // keeps a long offline period from pushing the next try far into the future.
    return std::pow(2.0f, static_cast<float>(std::min<std::int32_t>(6, attempt)));
}

// The stored handler is not cleared after a result, so one request can receive several, for
// example Show_Start, Show_Finished and Show_Hide. Results of background loads go to it as well. A
// handler must pick out the values it waits for. With no handler stored, the result is dropped.
void AdsSDK::Report(ADResult result) {
    // A copy: the handler may start a new rewarded request, which replaces the stored one.
    if (auto callback = m_RewardedCallback) {
        callback(result);
    }
}

void AdsSDK::Initialize() {
    AdMediation& sdk = AdMediation::Current();
    sdk.OnSdkInitializedEvent.Subscribe(this, [](const engine::AdSdkConfiguration&) {});
    // The key has to be in place before InitializeSdk runs.
    sdk.SetSdkKey(engine::Settings::GetString(kSdkKeySetting));
    sdk.InitializeSdk();
    InitializeBannerAds();
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeMRecAds();
}

// ---- banner --------------------------------------------------------------------------------

void AdsSDK::InitializeBannerAds() {
    // Unlike the full-screen formats, the banner gets no load call and no retry here; this class
    // only creates it, shows it and listens.
    AdMediation& sdk = AdMediation::Current();
    sdk.CreateBanner(m_BannerAdUnitId, engine::AdViewPosition::BottomCenter);
    sdk.SetBannerBackgroundColor(m_BannerAdUnitId, engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    auto& ev = sdk.banner;
    ev.OnAdLoadedEvent.Subscribe(this, [this](const std::string& u, const AdInfo& i) { OnBannerAdLoadedEvent(u, i); });
    ev.OnAdLoadFailedEvent.Subscribe(
        this, [this](const std::string& u, const AdError& e) { OnBannerAdLoadFailedEvent(u, e); });
    ev.OnAdClickedEvent.Subscribe(this,
                                  [this](const std::string& u, const AdInfo& i) { OnBannerAdClickedEvent(u, i); });
    ev.OnAdRevenuePaidEvent.Subscribe(
        this, [this](const std::string& u, const AdInfo& i) { OnBannerAdRevenuePaidEvent(u, i); });
    ev.OnAdExpandedEvent.Subscribe(this,
                                   [this](const std::string& u, const AdInfo& i) { OnBannerAdExpandedEvent(u, i); });
    ev.OnAdCollapsedEvent.Subscribe(this,
                                    [this](const std::string& u, const AdInfo& i) { OnBannerAdCollapsedEvent(u, i); });
}

void AdsSDK::ShowBanner() {
    // The state must be read before the show call, since afterwards a banner that was already
    // visible could not be told from a new one. If it goes from false to true, one event is
    // logged; from true to true, none.
    const bool before = IsViewOnScreen(m_BannerAdUnitId);
    AdMediation::Current().ShowBanner(m_BannerAdUnitId);
    ViewMayHaveAppeared(m_BannerAdUnitId, before, "banner");
}

void AdsSDK::OnBannerAdLoadedEvent(const std::string&, const AdInfo&) {
    // There is no earlier state to compare with when a load ends, so false is passed: each load
    // that finds the banner drawn is logged as an ad shown. If the banner has not been shown yet,
    // nothing is logged.
    ViewMayHaveAppeared(m_BannerAdUnitId, false, "banner");
}
void AdsSDK::OnBannerAdLoadFailedEvent(const std::string&, const AdError&) {}
void AdsSDK::OnBannerAdClickedEvent(const std::string&, const AdInfo&) {}
void AdsSDK::OnBannerAdRevenuePaidEvent(const std::string&, const AdInfo&) {}
void AdsSDK::OnBannerAdExpandedEvent(const std::string&, const AdInfo&) {}
void AdsSDK::OnBannerAdCollapsedEvent(const std::string&, const AdInfo&) {}

// ---- interstitial --------------------------------------------------------------------------

void AdsSDK::InitializeInterstitialAds() {
    auto& ev = AdMediation::Current().interstitial;
    ev.OnAdLoadedEvent.Subscribe(this,
                                 [this](const std::string& u, const AdInfo& i) { OnInterstitialLoadedEvent(u, i); });
    ev.OnAdLoadFailedEvent.Subscribe(
        this, [this](const std::string& u, const AdError& e) { OnInterstitialLoadFailedEvent(u, e); });
    ev.OnAdDisplayedEvent.Subscribe(
        this, [this](const std::string& u, const AdInfo& i) { OnInterstitialDisplayedEvent(u, i); });
    ev.OnAdDisplayFailedEvent.Subscribe(this, [this](const std::string& u, const AdError& e, const AdInfo& i) {
        OnInterstitialAdFailedToDisplayEvent(u, e, i);
    });
    ev.OnAdClickedEvent.Subscribe(this,
                                  [this](const std::string& u, const AdInfo& i) { OnInterstitialClickedEvent(u, i); });
    ev.OnAdHiddenEvent.Subscribe(this,
                                 [this](const std::string& u, const AdInfo& i) { OnInterstitialHiddenEvent(u, i); });
    // The first load starts after the subscriptions, so its success or failure reaches the
    // handlers above.
    LoadInterstitial();
}

void AdsSDK::LoadInterstitial() {
    AdMediation::Current().LoadInterstitial(m_InterstitialUnitId);
}

void AdsSDK::ShowInterstitial() {
    AdMediation& sdk = AdMediation::Current();
    // If no ad is ready, the call does nothing and the caller is not told. No load is started here
    // either, because the load, hide and failure handlers take care of the stock.
    if (sdk.IsInterstitialReady(m_InterstitialUnitId)) {
        sdk.ShowInterstitial(m_InterstitialUnitId);
    }
}

void AdsSDK::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) {
    // After a success, the next failure starts again at the shortest wait of 2 s.
    m_IntersititialRetryAttempt = 0;
}

void AdsSDK::OnInterstitialLoadFailedEvent(const std::string&, const AdError&) {
    // Counting before the delay is computed makes the first failure attempt 1. Rewarded ads have
    // their own counter, so trouble with one format does not slow down the other.
    ++m_IntersititialRetryAttempt;
    Invoke("LoadInterstitial", RetryDelaySeconds(m_IntersititialRetryAttempt));
}

void AdsSDK::OnInterstitialDisplayedEvent(const std::string&, const AdInfo&) {
    engine::EventLog::Emit("ad_shown", {{"format", "interstitial"}});
}
void AdsSDK::OnInterstitialAdFailedToDisplayEvent(const std::string&, const AdError&, const AdInfo&) {
    // A display failure is not followed up by a retry of the show; the next ad is loaded at once,
    // without the back-off.
    LoadInterstitial();
}
void AdsSDK::OnInterstitialClickedEvent(const std::string&, const AdInfo&) {}
void AdsSDK::OnInterstitialHiddenEvent(const std::string&, const AdInfo&) {
    // Loading as soon as the ad is closed gives the next one time to arrive before it is asked
    // for.
    LoadInterstitial();
}

// ---- rewarded ------------------------------------------------------------------------------

void AdsSDK::InitializeRewardedAds() {
    auto& ev = AdMediation::Current().rewarded;
    ev.OnAdLoadedEvent.Subscribe(this,
                                 [this](const std::string& u, const AdInfo& i) { OnRewardedAdLoadedEvent(u, i); });
    ev.OnAdLoadFailedEvent.Subscribe(
        this, [this](const std::string& u, const AdError& e) { OnRewardedAdLoadFailedEvent(u, e); });
    ev.OnAdDisplayedEvent.Subscribe(
        this, [this](const std::string& u, const AdInfo& i) { OnRewardedAdDisplayedEvent(u, i); });
    ev.OnAdDisplayFailedEvent.Subscribe(this, [this](const std::string& u, const AdError& e, const AdInfo& i) {
        OnRewardedAdFailedToDisplayEvent(u, e, i);
    });
    ev.OnAdClickedEvent.Subscribe(this,
                                  [this](const std::string& u, const AdInfo& i) { OnRewardedAdClickedEvent(u, i); });
    ev.OnAdHiddenEvent.Subscribe(this,
                                 [this](const std::string& u, const AdInfo& i) { OnRewardedAdHiddenEvent(u, i); });
    ev.OnAdReceivedRewardEvent.Subscribe(this, [this](const std::string& u, const AdReward& r, const AdInfo& i) {
        OnRewardedAdReceivedRewardEvent(u, r, i);
    });
    ev.OnAdRevenuePaidEvent.Subscribe(
        this, [this](const std::string& u, const AdInfo& i) { OnRewardedAdRevenuePaidEvent(u, i); });
    LoadRewardedAd();
}

void AdsSDK::LoadRewardedAd() {
    AdMediation::Current().LoadRewardedAd(m_RewardedAdId);
}

void AdsSDK::ShowRewardedAd(std::function<void(ADResult)> handler) {
    // The handler is stored before the readiness check, because the failure branch already reports
    // through it. It replaces the handler of an earlier request, which then gets no further
    // results.
    m_RewardedCallback = std::move(handler);
    AdMediation& sdk = AdMediation::Current();
    if (sdk.IsRewardedAdReady(m_RewardedAdId)) {
        sdk.ShowRewardedAd(m_RewardedAdId);
    } else {
        // The caller gets Load_Failure for this request first, and then a load is started for a
        // later one. The ad is not shown by itself when that load succeeds; the handler only
        // receives Load_Success.
        Report(ADResult::Load_Failure);
        LoadRewardedAd();
    }
}

void AdsSDK::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) {
    m_RewardedRetryAttempt = 0;
    Report(ADResult::Load_Success);
}

void AdsSDK::OnRewardedAdLoadFailedEvent(const std::string&, const AdError&) {
    ++m_RewardedRetryAttempt;
    // The reload is scheduled before the handler runs, so it does not depend on what the handler
    // does.
    Invoke("LoadRewardedAd", RetryDelaySeconds(m_RewardedRetryAttempt));
    Report(ADResult::Load_Failure);
}

void AdsSDK::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) {
    engine::EventLog::Emit("ad_shown", {{"format", "rewarded"}});
    Report(ADResult::Show_Start);
}

void AdsSDK::OnRewardedAdFailedToDisplayEvent(const std::string&, const AdError&, const AdInfo&) {
    // The replacement load is requested before the report, so a handler that reacts by asking for
    // another ad does so with a load already under way.
    LoadRewardedAd();
    Report(ADResult::Show_Failed);
}

void AdsSDK::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) {
    Report(ADResult::Show_Click);
}

void AdsSDK::OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) {
    LoadRewardedAd();
    // Closing says nothing about a payout. A handler that must know whether the player earned the
    // reward has to look for Show_Finished.
    Report(ADResult::Show_Hide);
}

void AdsSDK::OnRewardedAdReceivedRewardEvent(const std::string&, const AdReward&, const AdInfo&) {
    // This is the only place that reports Show_Finished. The reward's own data is ignored, so what
    // the player gets is decided by the game and not by the ad.
    Report(ADResult::Show_Finished);
}

void AdsSDK::OnRewardedAdRevenuePaidEvent(const std::string&, const AdInfo&) {}

// ---- MREC ----------------------------------------------------------------------------------

void AdsSDK::InitializeMRecAds() {
    AdMediation& sdk = AdMediation::Current();
    sdk.CreateMRec(m_MRecAdUnitId, engine::AdViewPosition::Centered);
    auto& ev = sdk.mrec;
    ev.OnAdLoadedEvent.Subscribe(this, [this](const std::string& u, const AdInfo& i) { OnMRecAdLoadedEvent(u, i); });
    ev.OnAdLoadFailedEvent.Subscribe(this,
                                     [this](const std::string& u, const AdError& e) { OnMRecAdLoadFailedEvent(u, e); });
    ev.OnAdClickedEvent.Subscribe(this, [this](const std::string& u, const AdInfo& i) { OnMRecAdClickedEvent(u, i); });
    ev.OnAdRevenuePaidEvent.Subscribe(
        this, [this](const std::string& u, const AdInfo& i) { OnMRecAdRevenuePaidEvent(u, i); });
    ev.OnAdExpandedEvent.Subscribe(this,
                                   [this](const std::string& u, const AdInfo& i) { OnMRecAdExpandedEvent(u, i); });
    ev.OnAdCollapsedEvent.Subscribe(this,
                                    [this](const std::string& u, const AdInfo& i) { OnMRecAdCollapsedEvent(u, i); });
}

void AdsSDK::ShowMRec() {
    // Same order as for the banner: read the state, show, then compare.
    const bool before = IsViewOnScreen(m_MRecAdUnitId);
    AdMediation::Current().ShowMRec(m_MRecAdUnitId);
    ViewMayHaveAppeared(m_MRecAdUnitId, before, "mrec");
}

void AdsSDK::HideMRec() {
    // Hiding is not logged. Since a hidden view is no longer on screen, the next ShowMRec with a
    // loaded ad counts as a new appearance.
    AdMediation::Current().HideMRec(m_MRecAdUnitId);
}

void AdsSDK::OnMRecAdLoadedEvent(const std::string&, const AdInfo&) {
    // Covers an MREC that was requested before its ad had arrived: ShowMRec logged nothing then,
    // and the event is logged here once the ad is drawn.
    ViewMayHaveAppeared(m_MRecAdUnitId, false, "mrec");
}

// ---- banner and MREC on screen -------------------------------------------------------------

bool AdsSDK::IsViewOnScreen(const std::string& adUnitId) {
    for (const engine::AdViewState& view : AdMediation::Current().Views()) {
        // The first view with this unit ID decides. An ID with no view in the list counts as not
        // on screen.
        if (view.adUnitId == adUnitId) {
            return view.Drawn();
        }
    }
    return false;
}

void AdsSDK::ViewMayHaveAppeared(const std::string& adUnitId, bool wasOnScreen, const char* format) {
    // A view is on screen only while it is shown and has an ad: a show before the ad has loaded
    // draws nothing (the ad appears when its load ends), and a second show of a shown view adds
    // nothing.
    if (!wasOnScreen && IsViewOnScreen(adUnitId)) {
        engine::EventLog::Emit("ad_shown", {{"format", format}});
    }
}
void AdsSDK::OnMRecAdLoadFailedEvent(const std::string&, const AdError&) {}
void AdsSDK::OnMRecAdClickedEvent(const std::string&, const AdInfo&) {}
void AdsSDK::OnMRecAdRevenuePaidEvent(const std::string&, const AdInfo&) {}
void AdsSDK::OnMRecAdExpandedEvent(const std::string&, const AdInfo&) {}
void AdsSDK::OnMRecAdCollapsedEvent(const std::string&, const AdInfo&) {}
