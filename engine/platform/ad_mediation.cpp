/*
 * Simulates an ad SDK locally, deciding loads and display failures from options and a seeded
 * generator. Requests change state at once but queue their events with a due time, and OnTiming
 * raises them during the frame, so handlers do not run inside the requesting call. Views and
 * full-screen units each move between Idle, Loading and Ready by ad unit id, while a single
 * overlay stands for the full-screen ad on screen. InitializeSdk must be called with a key before
 * loads can succeed.
 */
#include "engine/platform/ad_mediation.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/platform/application.h"

namespace engine {

namespace {

// Ad views are sized in density-independent pixels of a phone 360 dp wide.
constexpr float kPhoneWidthDp = 360.0f;
constexpr float kBannerWidthDp = 320.0f;
constexpr float kBannerHeightDp = 50.0f;
constexpr float kMRecWidthDp = 300.0f;
constexpr float kMRecHeightDp = 250.0f;
// A view whose load found no fill tries again after this long, as mediation SDKs refresh views.
constexpr double kViewRetrySeconds = 30.0;
// Floating-point slack when comparing accumulated frame times with a deadline.
constexpr double kTimeEpsilon = 1e-6;
constexpr double kSimulatedRevenue = 0.0015;

float DpScale() {
    // A screen 1080 pixels wide gives a scale of 3, so a banner of 320 x 50 dp covers 960 x 150
    // pixels.
    return static_cast<float>(Screen::Width()) / kPhoneWidthDp;
}

// Returns a rectangle in screen pixels with y growing upwards, so the top edge is at the screen
// height. It starts centred on both axes; the first switch overrides x and the second y. TopCenter
// therefore changes y only, and a fully centred position changes neither.
Rect Align(AdViewPosition position, float width, float height) {
    const float sw = static_cast<float>(Screen::Width());
    const float sh = static_cast<float>(Screen::Height());
    float x = (sw - width) * 0.5f;
    float y = (sh - height) * 0.5f;
    switch (position) {
    case AdViewPosition::TopLeft:
    case AdViewPosition::CenterLeft:
    case AdViewPosition::BottomLeft:
        x = 0.0f;
        break;
    case AdViewPosition::TopRight:
    case AdViewPosition::CenterRight:
    case AdViewPosition::BottomRight:
        x = sw - width;
        break;
    default:
        break;
    }
    switch (position) {
    case AdViewPosition::TopLeft:
    case AdViewPosition::TopCenter:
    case AdViewPosition::TopRight:
        y = sh - height;
        break;
    case AdViewPosition::BottomLeft:
    case AdViewPosition::BottomCenter:
    case AdViewPosition::BottomRight:
        y = 0.0f;
        break;
    default:
        break;
    }
    return {x, y, width, height};
}

} // namespace

const char* AdFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Banner:
        return "banner";
    case AdFormat::MRec:
        return "MREC";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    }
    return "ad";
}

AdMediation& AdMediation::Current() {
    return World::Current().GetOrAddSystem<AdMediation>();
}

// Queue deadlines are made from this clock and compared with the same clock in OnTiming. The
// overlay's watch time uses UnscaledNow instead, so values from the two must not be mixed. Without
// a world both read 0.
double AdMediation::Now() const {
    World* w = World::CurrentOrNull();
    return w ? w->Clock().time : 0.0;
}

double AdMediation::UnscaledNow() const {
    World* w = World::CurrentOrNull();
    return w ? w->Clock().unscaledTime : 0.0;
}

void AdMediation::Enqueue(double due, std::function<void()> fire) {
    // The sequence number records the request order, which OnTiming uses to break ties between
    // equal due times.
    queue_.push_back(Pending{due, nextSeq_++, std::move(fire)});
}

AdInfo AdMediation::MakeInfo(const std::string& adUnitId, AdFormat format, const std::string& placement) const {
    AdInfo info;
    info.adUnitIdentifier = adUnitId;
    info.format = format;
    info.networkName = "Simulated";
    info.placement = placement;
    info.revenue = kSimulatedRevenue;
    return info;
}

// ---- frame ---------------------------------------------------------------------------------

void AdMediation::OnTiming(World& world) {
    // Runs before the empty-queue check because the countdown must go on without pending events. A
    // reward or hidden event queued here is already due and goes out in this same pass.
    AdvanceOverlay();
    if (queue_.empty()) {
        return;
    }
    // Deliver what is due now, in due-time then request order. Events queued by the handlers
    // meanwhile wait for the next frame, so a handler that reloads cannot loop within a frame.
    const double now = world.Clock().time + kTimeEpsilon;
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (auto& p : queue_) {
        (p.due <= now ? due : later).push_back(std::move(p));
    }
    // The queue is replaced before a handler runs, so an Enqueue from inside a handler appends to
    // it without disturbing the list being delivered.
    queue_ = std::move(later);
    // std::sort is not stable, so the sequence number has to decide ties: two events due at 5.0
    // with numbers 7 and 8 fire in that order.
    std::sort(due.begin(), due.end(),
              [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (auto& p : due) {
        p.fire();
    }
}

void AdMediation::OnShutdown(World&) {
    // Events not yet delivered are dropped. Their closures capture this object and must not
    // outlive it.
    queue_.clear();
}

// ---- start-up ------------------------------------------------------------------------------

void AdMediation::SetSdkKey(std::string key) {
    sdkKey_ = std::move(key);
}

void AdMediation::InitializeSdk() {
    if (started_) {
        Log::Error("ad SDK: InitializeSdk was called again; the SDK is already started");
        return;
    }
    // Set before the key is checked, so start-up runs once even when the key is missing.
    started_ = true;
    // Options given through SetSimulation take precedence over the settings, and that call has
    // already seeded the generator.
    if (!optionsSet_) {
        options_ = AdSimulationOptions::FromSettings();
        rng_.seed(options_.seed);
    }
    // Reapplies a choice made through SetAutoClose before start-up, which reading the settings
    // would otherwise overwrite.
    if (autoClose_) {
        options_.autoClose = *autoClose_;
    }
    keyValid_ = !sdkKey_.empty();
    if (!keyValid_) {
        Log::Error("ad SDK: no SDK key was given; the SDK does not start and every ad load fails");
    }
    const bool ok = keyValid_;
    // `initialised_` changes on delivery, together with the event. CanLoad looks at `started_` and
    // `keyValid_` instead, so loads may be requested right after this call.
    Enqueue(Now(), [this, ok] {
        initialised_ = ok;
        AdSdkConfiguration config;
        config.isSuccessfullyInitialized = ok;
        OnSdkInitializedEvent.Raise(config);
    });
}

void AdMediation::SetSimulation(const AdSimulationOptions& options) {
    options_ = options;
    // The rates are compared with draws in [0, 1): a fill rate of 1 lets every draw pass and 0
    // lets none pass.
    options_.fillRate = std::clamp(options_.fillRate, 0.0f, 1.0f);
    options_.latencySeconds = std::max(0.0f, options_.latencySeconds);
    options_.watchSeconds = std::max(0.0f, options_.watchSeconds);
    options_.displayFailureRate = std::clamp(options_.displayFailureRate, 0.0f, 1.0f);
    optionsSet_ = true;
    // The new options bring their own auto-close value, so an earlier SetAutoClose no longer
    // applies. Seeding again restarts the random sequence, which makes a run repeatable from this
    // point.
    autoClose_.reset();
    rng_.seed(options_.seed);
}

void AdMediation::SetAutoClose(bool autoClose) {
    // Kept in two places: the optional survives the settings being read in InitializeSdk, and the
    // option itself affects an overlay that is already open.
    autoClose_ = autoClose;
    options_.autoClose = autoClose;
}

double AdMediation::DrawUniform() {
    // 24 bits of the generator give a uniform value in [0, 1) the same on every platform.
    return static_cast<double>(rng_() >> 8) / 16777216.0;
}

// Decides the outcome when the load is requested, not when it is delivered, and records the
// attempt either way. The caller carries the result to the delivery time, so later changes to the
// options or the connection do not alter a load in progress.
std::optional<AdError> AdMediation::DrawLoadFailure(AdFormat format, const std::string& adUnitId) {
    std::optional<AdError> failure;
    // No fill is drawn for a load that cannot reach the network: the seeded fills stay the same.
    if (Application::InternetReachability() == NetworkReachability::NotReachable) {
        failure = AdError{AdErrorCode::NoNetwork, "the internet is not reachable"};
    } else if (DrawUniform() >= static_cast<double>(options_.fillRate)) {
        failure = AdError{AdErrorCode::NoFill, "no fill"};
    }
    loads_.push_back(AdLoadRecord{format, adUnitId, Now(), !failure});
    return failure;
}

// Gate in front of both kinds of load. On refusal it queues the failure event itself, so callers
// just return without touching their state. A refused load draws no random number and leaves no
// load record.
bool AdMediation::CanLoad(AdFormat format, const std::string& adUnitId) {
    AdError error;
    if (!started_ || !keyValid_) {
        error = {AdErrorCode::NotInitialised, "the ad SDK is not started"};
    } else if (adUnitId.empty()) {
        error = {AdErrorCode::InvalidAdUnit, "the ad unit id is empty"};
        Log::Error("ad SDK: {0} load asked for with an empty ad unit id", AdFormatName(format));
    } else {
        return true;
    }
    Enqueue(Now(), [this, format, adUnitId, error] {
        // Views and full-screen ads have separate event groups, so the format selects which one
        // hears about the failure.
        if (format == AdFormat::Banner || format == AdFormat::MRec) {
            ViewEvents(format).OnAdLoadFailedEvent.Raise(adUnitId, error);
        } else {
            FullscreenEvents(format).OnAdLoadFailedEvent.Raise(adUnitId, error);
        }
    });
    return false;
}

// ---- views ---------------------------------------------------------------------------------

void AdMediation::CreateBanner(const std::string& adUnitId, AdViewPosition position) {
    CreateView(AdFormat::Banner, adUnitId, position);
}

void AdMediation::CreateMRec(const std::string& adUnitId, AdViewPosition position) {
    CreateView(AdFormat::MRec, adUnitId, position);
}

void AdMediation::CreateView(AdFormat format, const std::string& adUnitId, AdViewPosition position) {
    // The map is keyed by ad unit id alone, so one id cannot serve a banner and an MREC at the
    // same time.
    if (views_.count(adUnitId)) {
        Log::Error("ad SDK: a {0} view for ad unit {1} already exists", AdFormatName(format), adUnitId);
        return;
    }
    ViewUnit view;
    view.format = format;
    view.position = position;
    // Stored before loading starts because StartViewLoad finds the view by its id. If the load is
    // refused, the view still exists in its idle state.
    views_[adUnitId] = view;
    StartViewLoad(adUnitId);
}

void AdMediation::StartViewLoad(const std::string& adUnitId) {
    auto it = views_.find(adUnitId);
    // Only an idle view may start a load, so a retry cannot disturb one that is loading or already
    // filled.
    if (it == views_.end() || it->second.state != LoadState::Idle) {
        return;
    }
    const AdFormat format = it->second.format;
    if (!CanLoad(format, adUnitId)) {
        return;
    }
    it->second.state = LoadState::Loading;
    const std::optional<AdError> failure = DrawLoadFailure(format, adUnitId);
    Enqueue(Now() + options_.latencySeconds, [this, adUnitId, format, failure] {
        // The closure carries the id and looks the view up again, as an iterator from the request
        // might no longer be valid by then.
        auto v = views_.find(adUnitId);
        if (v == views_.end()) {
            return;
        }
        if (!failure) {
            v->second.state = LoadState::Ready;
            // Each newly loaded ad may earn revenue once. If the view is already visible it is
            // paid right below; otherwise a later show pays it.
            v->second.revenuePaid = false;
            ViewEvents(format).OnAdLoadedEvent.Raise(adUnitId, MakeInfo(adUnitId, format));
            PayViewRevenue(adUnitId, v->second);
        } else {
            v->second.state = LoadState::Idle;
            ViewEvents(format).OnAdLoadFailedEvent.Raise(adUnitId, *failure);
            // The wait counts from the delivery of the failure: a load requested at 10 s with 1 s
            // latency fails at 11 s and is tried again at 41 s. The retry makes a fresh draw and
            // may queue another retry in turn.
            Enqueue(Now() + kViewRetrySeconds, [this, adUnitId] { StartViewLoad(adUnitId); });
        }
    });
}

// Pays once per loaded ad, as soon as the view is both visible and ready, whichever comes last.
// Hiding and showing the same ad again earns nothing more.
void AdMediation::PayViewRevenue(const std::string& adUnitId, ViewUnit& view) {
    // Called from event delivery only, so the event is raised in the timing step.
    if (view.visible && view.state == LoadState::Ready && !view.revenuePaid) {
        view.revenuePaid = true;
        ViewEvents(view.format).OnAdRevenuePaidEvent.Raise(adUnitId, MakeInfo(adUnitId, view.format));
    }
}

void AdMediation::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
    auto it = views_.find(adUnitId);
    if (it == views_.end()) {
        Log::Error("ad SDK: no banner view was created for ad unit {0}", adUnitId);
        return;
    }
    it->second.background = color;
}

void AdMediation::SetViewVisible(AdFormat format, const std::string& adUnitId, bool visible) {
    auto it = views_.find(adUnitId);
    // A view of the other format is treated like a missing one, so ShowBanner cannot reveal an
    // MREC.
    if (it == views_.end() || it->second.format != format) {
        Log::Error("ad SDK: no {0} view was created for ad unit {1}", AdFormatName(format), adUnitId);
        return;
    }
    it->second.visible = visible;
    if (visible) {
        // Payment waits for event delivery and checks the view again there, so a view hidden
        // before delivery earns nothing.
        Enqueue(Now(), [this, adUnitId] {
            auto v = views_.find(adUnitId);
            if (v != views_.end()) {
                PayViewRevenue(adUnitId, v->second);
            }
        });
    }
}

void AdMediation::ShowBanner(const std::string& adUnitId) {
    SetViewVisible(AdFormat::Banner, adUnitId, true);
}
void AdMediation::HideBanner(const std::string& adUnitId) {
    SetViewVisible(AdFormat::Banner, adUnitId, false);
}
void AdMediation::ShowMRec(const std::string& adUnitId) {
    SetViewVisible(AdFormat::MRec, adUnitId, true);
}
void AdMediation::HideMRec(const std::string& adUnitId) {
    SetViewVisible(AdFormat::MRec, adUnitId, false);
}

std::vector<AdViewState> AdMediation::Views() const {
    std::vector<AdViewState> out;
    const float dp = DpScale();
    for (auto& [id, v] : views_) {
        AdViewState s;
        s.adUnitId = id;
        s.format = v.format;
        s.position = v.position;
        s.background = v.background;
        s.visible = v.visible;
        s.loaded = v.state == LoadState::Ready;
        // A banner's `rect` spans the full screen width while `content` is the ad itself. On a
        // screen 1080 pixels wide that is a strip of 1080 x 150 around an ad of 960 x 150. An MREC
        // has no strip, so both are equal.
        if (v.format == AdFormat::Banner) {
            s.content = Align(v.position, kBannerWidthDp * dp, kBannerHeightDp * dp);
            s.rect = Rect(0.0f, s.content.y, static_cast<float>(Screen::Width()), s.content.height);
        } else {
            s.content = Align(v.position, kMRecWidthDp * dp, kMRecHeightDp * dp);
            s.rect = s.content;
        }
        out.push_back(std::move(s));
    }
    return out;
}

void AdMediation::ClickAdView(const std::string& adUnitId) {
    auto it = views_.find(adUnitId);
    // A view that is hidden or has no ad ignores the click without logging.
    if (it == views_.end() || !it->second.visible || it->second.state != LoadState::Ready) {
        return;
    }
    const AdFormat format = it->second.format;
    Enqueue(Now(), [this, adUnitId, format] {
        AdViewEvents& ev = ViewEvents(format);
        AdInfo info = MakeInfo(adUnitId, format);
        ev.OnAdClickedEvent.Raise(adUnitId, info);
        // The simulated landing page opens and closes at once.
        ev.OnAdExpandedEvent.Raise(adUnitId, info);
        ev.OnAdCollapsedEvent.Raise(adUnitId, info);
    });
}

// ---- full-screen ads -----------------------------------------------------------------------

void AdMediation::LoadInterstitial(const std::string& adUnitId) {
    LoadFullscreen(AdFormat::Interstitial, adUnitId);
}
void AdMediation::LoadRewardedAd(const std::string& adUnitId) {
    LoadFullscreen(AdFormat::Rewarded, adUnitId);
}

bool AdMediation::IsInterstitialReady(const std::string& adUnitId) const {
    // Uses find, since operator[] would add an entry for an unknown id and is not available in a
    // const method.
    auto it = interstitials_.find(adUnitId);
    return it != interstitials_.end() && it->second == LoadState::Ready;
}

bool AdMediation::IsRewardedAdReady(const std::string& adUnitId) const {
    auto it = rewardeds_.find(adUnitId);
    return it != rewardeds_.end() && it->second == LoadState::Ready;
}

void AdMediation::LoadFullscreen(AdFormat format, const std::string& adUnitId) {
    if (!CanLoad(format, adUnitId)) {
        return;
    }
    auto& units = format == AdFormat::Rewarded ? rewardeds_ : interstitials_;
    LoadState& state = units[adUnitId];
    if (state != LoadState::Idle) {
        return; // already loading or loaded: the pending result (or the loaded ad) stands
    }
    state = LoadState::Loading;
    const std::optional<AdError> failure = DrawLoadFailure(format, adUnitId);
    Enqueue(Now() + options_.latencySeconds, [this, format, adUnitId, failure] {
        auto& u = format == AdFormat::Rewarded ? rewardeds_ : interstitials_;
        // Both full-screen formats share these events; the reward event is raised separately,
        // through `rewarded`.
        InterstitialAdEvents& ev = FullscreenEvents(format);
        if (!failure) {
            // The state is updated before the event in both branches, so a handler can show a
            // loaded ad or request a new load straight away.
            u[adUnitId] = LoadState::Ready;
            ev.OnAdLoadedEvent.Raise(adUnitId, MakeInfo(adUnitId, format));
        } else {
            u[adUnitId] = LoadState::Idle;
            ev.OnAdLoadFailedEvent.Raise(adUnitId, *failure);
        }
    });
}

void AdMediation::ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                   const std::string& /*customData*/) {
    ShowFullscreen(AdFormat::Interstitial, adUnitId, placement);
}

void AdMediation::ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                                 const std::string& /*customData*/) {
    ShowFullscreen(AdFormat::Rewarded, adUnitId, placement);
}

void AdMediation::ShowFullscreen(AdFormat format, const std::string& adUnitId, const std::string& placement) {
    const bool ready = format == AdFormat::Rewarded ? IsRewardedAdReady(adUnitId) : IsInterstitialReady(adUnitId);
    std::optional<AdError> error;
    // A missing ad is reported ahead of a busy screen. When another ad is showing, the loaded one
    // is not consumed and stays ready for a later show.
    if (!ready) {
        error = AdError{AdErrorCode::NotReady, "no ad is loaded for this ad unit"};
    } else if (overlay_.visible) {
        error = AdError{AdErrorCode::AlreadyShowing, "another full-screen ad is on screen"};
    } else {
        // The loaded ad is used by this show, whether it displays or not.
        (format == AdFormat::Rewarded ? rewardeds_ : interstitials_)[adUnitId] = LoadState::Idle;
        // Drawn only when failures are asked for, so that the seeded fills stay as they were.
        if (options_.displayFailureRate > 0.0f && DrawUniform() < static_cast<double>(options_.displayFailureRate)) {
            error = AdError{AdErrorCode::DisplayFailed, "the ad could not be displayed"};
        }
    }
    if (error) {
        AdInfo info = MakeInfo(adUnitId, format, placement);
        // The error is copied out of the optional, so the closure owns a plain value that lives
        // until delivery.
        Enqueue(Now(), [this, format, adUnitId, error = *error, info] {
            FullscreenEvents(format).OnAdDisplayFailedEvent.Raise(adUnitId, error, info);
        });
        return;
    }

    const float sw = static_cast<float>(Screen::Width());
    const float sh = static_cast<float>(Screen::Height());
    // The close button is a square in the top right corner, sized by screen width. At 1000 x 2000
    // pixels it is 80 wide with a margin of 30, which puts its lower left corner at (890, 1890).
    const float size = sw * 0.08f;
    const float margin = sw * 0.03f;
    overlay_.visible = true;
    overlay_.format = format;
    overlay_.adUnitId = adUnitId;
    // The watch time is copied into the overlay, so changing the simulation options does not alter
    // the ad on screen.
    overlay_.watchSeconds = options_.watchSeconds;
    overlay_.secondsLeft = options_.watchSeconds;
    overlay_.closeButton = Rect(sw - margin - size, sh - margin - size, size, size);
    overlay_.screen = Rect(0.0f, 0.0f, sw, sh);
    // Kept beside the overlay because the reward, click and hidden events that come later report
    // the same placement.
    overlayPlacement_ = placement;
    shownAt_ = UnscaledNow();
    rewardGranted_ = false;

    AdInfo info = MakeInfo(adUnitId, format, placement);
    Enqueue(Now(), [this, format, adUnitId, info] {
        InterstitialAdEvents& ev = FullscreenEvents(format);
        ev.OnAdDisplayedEvent.Raise(adUnitId, info);
        ev.OnAdRevenuePaidEvent.Raise(adUnitId, info);
    });
}

void AdMediation::AdvanceOverlay() {
    if (!overlay_.visible) {
        return;
    }
    const double elapsed = UnscaledNow() - shownAt_;
    const double watch = overlay_.watchSeconds;
    overlay_.secondsLeft = static_cast<float>(std::max(0.0, watch - elapsed));
    if (elapsed + kTimeEpsilon >= watch) {
        // Comes before the auto-close below, so the reward is queued first and its handler runs
        // before the hidden one.
        GrantReward();
    }
    if (options_.autoClose) {
        // Closing early happens at half the watch time: an ad of 30 s closes at 15 s, before the
        // reward is earned.
        const double closeAt = options_.closeEarly ? watch * 0.5 : watch;
        if (elapsed + kTimeEpsilon >= closeAt) {
            CloseOverlay();
        }
    }
}

void AdMediation::GrantReward() {
    // Interstitials give no reward. The flag keeps this to one reward per show, although
    // AdvanceOverlay calls it every frame once the watch time is reached.
    if (overlay_.format != AdFormat::Rewarded || rewardGranted_) {
        return;
    }
    rewardGranted_ = true;
    // Copied because another ad may have replaced the overlay's contents by the time the event is
    // delivered.
    const std::string unit = overlay_.adUnitId;
    AdInfo info = MakeInfo(unit, AdFormat::Rewarded, overlayPlacement_);
    Enqueue(Now(), [this, unit, info] { rewarded.OnAdReceivedRewardEvent.Raise(unit, AdReward{"reward", 1}, info); });
}

void AdMediation::CloseOverlay() {
    if (!overlay_.visible) {
        return;
    }
    // The screen is free at once while the hidden event follows through the queue. Clearing the
    // flag also makes a second close do nothing.
    overlay_.visible = false;
    overlay_.secondsLeft = 0.0f;
    const AdFormat format = overlay_.format;
    const std::string unit = overlay_.adUnitId;
    AdInfo info = MakeInfo(unit, format, overlayPlacement_);
    Enqueue(Now(), [this, format, unit, info] { FullscreenEvents(format).OnAdHiddenEvent.Raise(unit, info); });
}

bool AdMediation::CloseAd() {
    if (!overlay_.visible) {
        return false;
    }
    // Covers an ad closed after its watch time ran out but before AdvanceOverlay noticed. Closing
    // sooner forfeits the reward: at 29 s of 30 only the hidden event is queued.
    if (UnscaledNow() - shownAt_ + kTimeEpsilon >= overlay_.watchSeconds) {
        GrantReward();
    }
    CloseOverlay();
    return true;
}

bool AdMediation::ClickAd() {
    if (!overlay_.visible) {
        return false;
    }
    const AdFormat format = overlay_.format;
    const std::string unit = overlay_.adUnitId;
    AdInfo info = MakeInfo(unit, format, overlayPlacement_);
    Enqueue(Now(), [this, format, unit, info] { FullscreenEvents(format).OnAdClickedEvent.Raise(unit, info); });
    return true;
}

// Returns whether an ad took the tap. The position must be in the coordinates Align uses, in
// pixels with y growing upwards.
bool AdMediation::HandleTap(Vec2 position) {
    if (overlay_.visible) {
        // A full-screen ad covers everything: every tap is the ad's.
        if (overlay_.closeButton.Contains(position)) {
            CloseAd();
        } else {
            ClickAd();
        }
        return true;
    }
    for (const AdViewState& v : Views()) {
        // Tested against `content`, not `rect`, so a tap on a banner's background strip beside the
        // ad is not taken. The first match wins, so one tap clicks one view at most.
        if (v.Drawn() && v.content.Contains(position)) {
            ClickAdView(v.adUnitId);
            return true;
        }
    }
    return false;
}

} // namespace engine
