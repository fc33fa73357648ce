#pragma once
/// The ad-mediation SDK (simulated): start-up with an SDK key, banner and medium-rectangle views
/// by ad unit id and position, interstitial and rewarded ads loaded, reported ready and shown by
/// ad unit id, and the events of every format.
///
/// No ad network is reachable, so loads finish after a configurable latency with a configurable,
/// seeded fill rate (and fail while the internet is unreachable), a configurable share of shows of a
/// loaded full-screen ad fail to display, and a shown full-screen ad is an overlay with a countdown
/// and a close button (`Overlay()`), which closes by itself in headless runs. See
/// docs/ads-and-analytics.md.
///
/// Every event is raised on the main thread in the timing step of a world frame, never from inside
/// the call that caused it. The SDK is a system of the current world: `AdMediation::Current()`.
/// It never logs the SDK key.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/world.h"
#include "engine/math/types.h"
#include "engine/platform/ad_overlay.h"
#include "engine/platform/ad_simulation.h"
#include "engine/platform/ad_types.h"

namespace engine {

/// Events of a banner or MREC view; each carries the ad unit id.
struct AdViewEvents {
    Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
    Event<const std::string&, const AdError&> OnAdLoadFailedEvent;
    Event<const std::string&, const AdInfo&> OnAdClickedEvent;
    /// Once per loaded ad, when it is first on screen.
    Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
    /// The ad opened its landing page after a click, and closed it again.
    Event<const std::string&, const AdInfo&> OnAdExpandedEvent;
    Event<const std::string&, const AdInfo&> OnAdCollapsedEvent;
};

/// Events of interstitial ads; each carries the ad unit id.
struct InterstitialAdEvents {
    Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
    Event<const std::string&, const AdError&> OnAdLoadFailedEvent;
    Event<const std::string&, const AdInfo&> OnAdDisplayedEvent;
    Event<const std::string&, const AdInfo&> OnAdClickedEvent;
    /// The ad was closed.
    Event<const std::string&, const AdInfo&> OnAdHiddenEvent;
    Event<const std::string&, const AdError&, const AdInfo&> OnAdDisplayFailedEvent;
    Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
};

/// Events of rewarded ads: the interstitial events plus the reward.
struct RewardedAdEvents : InterstitialAdEvents {
    /// The ad played to the end; raised before the ad's hidden event.
    Event<const std::string&, const AdReward&, const AdInfo&> OnAdReceivedRewardEvent;
};

/// One load the SDK started (for tests and diagnostics).
struct AdLoadRecord {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    /// Scaled game time of the request, seconds.
    double time = 0.0;
    /// Whether the load will be (or was) filled.
    bool filled = false;
};

class AdMediation : public WorldSystem {
public:
    /// The SDK of the current world (created on first use).
    static AdMediation& Current();

    AdMediation() = default;
    SystemSlot Slot() const override { return SystemSlot::Ads; }
    void OnTiming(World& world) override;
    void OnShutdown(World& world) override;

    // ---- start-up -------------------------------------------------------------------------

    /// Raised once after `InitializeSdk`; reports failure when no SDK key was given.
    Event<const AdSdkConfiguration&> OnSdkInitializedEvent;
    /// The SDK key (a secret: it is kept, never logged). Call before `InitializeSdk`.
    void SetSdkKey(std::string key);
    /// Starts the SDK: reads the simulation settings (unless `SetSimulation` was called) and
    /// raises `OnSdkInitializedEvent` in the next timing step. Loads may be requested at once
    /// afterwards. Without a key the start fails (logged) and every load fails with NotInitialised.
    void InitializeSdk();
    /// True once the initialised event has been delivered with success.
    bool IsInitialized() const { return initialised_; }

    // ---- simulation ----------------------------------------------------------------------

    /// Replaces the simulated behaviour (and reseeds the fill decisions). Settings are then no
    /// longer read at `InitializeSdk`.
    void SetSimulation(const AdSimulationOptions& options);
    const AdSimulationOptions& Simulation() const { return options_; }
    /// Whether full-screen ads close by themselves (on by default, for headless runs). A windowed
    /// app that draws the overlay and forwards taps (`HandleTap`) turns it off; this keeps the
    /// other options coming from the settings.
    void SetAutoClose(bool autoClose);
    /// Every load started so far, in request order.
    const std::vector<AdLoadRecord>& Loads() const { return loads_; }

    // ---- banners and medium rectangles -----------------------------------------------------

    AdViewEvents banner;
    AdViewEvents mrec;
    /// Creates a banner view for the unit at `position` (hidden) and starts loading it.
    void CreateBanner(const std::string& adUnitId, AdViewPosition position);
    /// Fill colour of the banner's strip.
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);
    /// Creates a medium-rectangle view (300 x 250) for the unit at `position` and starts loading it.
    void CreateMRec(const std::string& adUnitId, AdViewPosition position);
    void ShowMRec(const std::string& adUnitId);
    void HideMRec(const std::string& adUnitId);
    /// The views created so far, with their screen rectangles for the current screen size.
    std::vector<AdViewState> Views() const;
    /// A user's tap on a loaded, visible view: clicked, expanded and collapsed events follow.
    void ClickAdView(const std::string& adUnitId);

    // ---- interstitial and rewarded ads -----------------------------------------------------

    InterstitialAdEvents interstitial;
    RewardedAdEvents rewarded;
    /// Starts loading an interstitial for the unit (ignored while one is loading or loaded).
    void LoadInterstitial(const std::string& adUnitId);
    bool IsInterstitialReady(const std::string& adUnitId) const;
    /// Shows the loaded interstitial full screen; without one, or when the simulated display fails
    /// (which uses the loaded ad up), a display-failed event follows.
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {},
                          const std::string& customData = {});
    /// Starts loading a rewarded ad for the unit (ignored while one is loading or loaded).
    void LoadRewardedAd(const std::string& adUnitId);
    bool IsRewardedAdReady(const std::string& adUnitId) const;
    /// Shows the loaded rewarded ad full screen; without one, or when the simulated display fails
    /// (which uses the loaded ad up), a display-failed event follows.
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {},
                        const std::string& customData = {});

    // ---- the full-screen overlay ---------------------------------------------------------

    /// The full-screen ad on screen, if any, for the renderer to draw.
    const AdOverlay& Overlay() const { return overlay_; }
    /// A user's tap on the close button. A rewarded ad whose countdown has ended grants its reward
    /// first. Returns false when no full-screen ad is showing.
    bool CloseAd();
    /// A user's tap on the full-screen ad itself: a clicked event follows.
    bool ClickAd();
    /// Routes a tap at a screen position (pixels, origin bottom-left): the overlay's close button,
    /// the overlay, or a drawn view. Returns true when an ad took the tap.
    bool HandleTap(Vec2 position);

private:
    enum class LoadState { Idle, Loading, Ready };
    struct ViewUnit {
        AdFormat format = AdFormat::Banner;
        AdViewPosition position = AdViewPosition::BottomCenter;
        Color background{0.0f, 0.0f, 0.0f, 0.0f};
        bool visible = false;
        LoadState state = LoadState::Idle;
        bool revenuePaid = false;
    };
    struct Pending {
        double due;
        std::uint64_t seq;
        std::function<void()> fire;
    };

    double Now() const;
    double UnscaledNow() const;
    void Enqueue(double due, std::function<void()> fire);
    AdInfo MakeInfo(const std::string& adUnitId, AdFormat format, const std::string& placement = {}) const;
    double DrawUniform();
    /// Decides a load's outcome and records the load: nothing for a fill, else why it fails.
    std::optional<AdError> DrawLoadFailure(AdFormat format, const std::string& adUnitId);
    /// Validates a load request; queues its failure and returns false when it cannot start.
    bool CanLoad(AdFormat format, const std::string& adUnitId);
    void CreateView(AdFormat format, const std::string& adUnitId, AdViewPosition position);
    void StartViewLoad(const std::string& adUnitId);
    void SetViewVisible(AdFormat format, const std::string& adUnitId, bool visible);
    void PayViewRevenue(const std::string& adUnitId, ViewUnit& view);
    AdViewEvents& ViewEvents(AdFormat format) { return format == AdFormat::MRec ? mrec : banner; }
    void LoadFullscreen(AdFormat format, const std::string& adUnitId);
    void ShowFullscreen(AdFormat format, const std::string& adUnitId, const std::string& placement);
    InterstitialAdEvents& FullscreenEvents(AdFormat format) {
        return format == AdFormat::Rewarded ? static_cast<InterstitialAdEvents&>(rewarded) : interstitial;
    }
    void AdvanceOverlay();
    void GrantReward();
    void CloseOverlay();

    AdSimulationOptions options_;
    bool optionsSet_ = false;
    std::optional<bool> autoClose_;
    std::mt19937 rng_{1};
    std::string sdkKey_;
    bool started_ = false;
    bool keyValid_ = false;
    bool initialised_ = false;

    std::map<std::string, ViewUnit> views_;
    std::map<std::string, LoadState> interstitials_;
    std::map<std::string, LoadState> rewardeds_;
    std::vector<AdLoadRecord> loads_;

    std::vector<Pending> queue_;
    std::uint64_t nextSeq_ = 0;

    AdOverlay overlay_;
    std::string overlayPlacement_;
    double shownAt_ = 0.0;
    bool rewardGranted_ = false;
};

} // namespace engine
