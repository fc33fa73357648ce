/*
 * Runs the ad SDK's simulation inside a private world and checks what it reports to its
 * subscribers. A test builds a SimWorld, which configures and starts the SDK, subscribes to
 * events, makes requests and then steps frames, because the events are delivered during a step and
 * not inside the call. Readiness and the overlay can be read between steps, and a show changes
 * both at once. Time comes from the stepped frames, so latencies and watch times are exact to
 * about a frame. Network reachability goes through the static Settings, which outlive a single
 * world.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/platform/ad_mediation.h"
#include "engine/platform/settings.h"

using namespace engine;

namespace {

// Durations in the tests become whole numbers of these frames, which is why the timing checks
// allow one frame of slack.
constexpr float kFrame = 1.0f / 60.0f;
const std::string kUnit = "0123456789abcdef";

// The fixed default seed makes the simulated outcomes repeat from run to run. Fields not set here
// keep the struct's own defaults; tests that need another display failure rate or an early close
// change the returned copy before building a SimWorld.
AdSimulationOptions Options(float latency, float fill, float watch = 3.0f, std::uint32_t seed = 7) {
    AdSimulationOptions o;
    o.latencySeconds = latency;
    o.fillRate = fill;
    o.watchSeconds = watch;
    o.seed = seed;
    return o;
}

// A world of its own with a started SDK, on a network that is reachable whatever the machine's is.
struct SimWorld {
    // The options and the key are set before InitializeSdk, so the start already sees them. The
    // start is only requested here: its event arrives with the first Step, which leaves a test
    // time to subscribe after construction.
    explicit SimWorld(const AdSimulationOptions& options, std::string key = "k3y-for-tests")
        : sdk(world.GetOrAddSystem<AdMediation>()) {
        // Set again for each world, because a test may have left the static setting at "none".
        Settings::Set("reachability", "lan");
        sdk.SetSimulation(options);
        sdk.SetSdkKey(std::move(key));
        sdk.InitializeSdk();
    }
    void Step(int frames = 1) { world.Step(frames, kFrame); }
    // Rounds to the nearest frame, since a cast alone would drop a frame whenever the float
    // division lands just below a whole number. For example, 1.4 s becomes 84 frames and 0.2 s
    // becomes 12.
    void StepSeconds(float s) { Step(static_cast<int>(std::lround(s / kFrame))); }
    double Time() const { return world.Clock().time; }

    // Must stay declared above sdk: members are initialised in declaration order, and sdk is bound
    // to a system obtained from this world.
    World world;
    AdMediation& sdk;
};

// Records the full-screen events of both formats as short names.
struct FullscreenRecorder {
    // The handlers capture this and are not unsubscribed, so a recorder must stay at its address
    // and no frame may be stepped after it is gone. Only events delivered after its construction
    // are recorded, so a test can leave out "loaded" by creating it after the load.
    explicit FullscreenRecorder(AdMediation& sdk) {
        // The cast gives both list entries the same pointer type, which the braced list needs. It
        // also lets one loop subscribe to the events that the two formats share.
        for (InterstitialAdEvents* ev : {static_cast<InterstitialAdEvents*>(&sdk.rewarded), &sdk.interstitial}) {
            ev->OnAdLoadedEvent.Subscribe([this](const std::string&, const AdInfo&) { names.push_back("loaded"); });
            ev->OnAdLoadFailedEvent.Subscribe(
                [this](const std::string&, const AdError&) { names.push_back("failed"); });
            ev->OnAdDisplayedEvent.Subscribe(
                [this](const std::string&, const AdInfo&) { names.push_back("displayed"); });
            ev->OnAdRevenuePaidEvent.Subscribe(
                [this](const std::string&, const AdInfo&) { names.push_back("revenue"); });
            ev->OnAdClickedEvent.Subscribe([this](const std::string&, const AdInfo&) { names.push_back("clicked"); });
            ev->OnAdHiddenEvent.Subscribe([this](const std::string&, const AdInfo&) { names.push_back("hidden"); });
            ev->OnAdDisplayFailedEvent.Subscribe([this](const std::string&, const AdError& e, const AdInfo&) {
                names.push_back("display-failed");
                errors.push_back(e.code);
            });
        }
        // Subscribed outside the loop because the reward event is reached through the rewarded
        // format, not through the shared base type.
        sdk.rewarded.OnAdReceivedRewardEvent.Subscribe(
            [this](const std::string&, const AdReward&, const AdInfo&) { names.push_back("reward"); });
    }
    std::vector<std::string> names;
    std::vector<AdErrorCode> errors;
};

TEST(AdMediationTest, StartsInTheNextFrameAndNeverLogsTheKey) {
    // Declared before the world, so that the capture already exists when the SimWorld constructor
    // sets the key and requests the start.
    LogCapture log;
    const std::string key = "Zq9-secret_sdk_key_value";
    SimWorld sim(Options(0.0f, 1.0f), key);
    std::vector<bool> starts;
    // Subscribing after the constructor has called InitializeSdk still catches the event, because
    // it is held back until the next frame.
    sim.sdk.OnSdkInitializedEvent.Subscribe(
        [&](const AdSdkConfiguration& c) { starts.push_back(c.isSuccessfullyInitialized); });
    EXPECT_TRUE(starts.empty()) << "the initialised event must not be raised inside InitializeSdk";
    sim.Step();
    EXPECT_EQ(starts, std::vector<bool>{true});
    EXPECT_TRUE(sim.sdk.IsInitialized());
    EXPECT_FALSE(log.Contains(key));
}

TEST(AdMediationTest, WithoutAKeyTheStartFailsAndLoadsFail) {
    LogCapture log;
    SimWorld sim(Options(0.0f, 1.0f), "");
    std::vector<bool> starts;
    std::vector<AdErrorCode> failures;
    sim.sdk.OnSdkInitializedEvent.Subscribe(
        [&](const AdSdkConfiguration& c) { starts.push_back(c.isSuccessfullyInitialized); });
    sim.sdk.rewarded.OnAdLoadFailedEvent.Subscribe(
        [&](const std::string&, const AdError& e) { failures.push_back(e.code); });
    // Requested before the failed start has been reported. The single step below must deliver both
    // the unsuccessful start and the NotInitialised failure, so a caller waiting for a load always
    // gets an answer.
    sim.sdk.LoadRewardedAd(kUnit);
    sim.Step();
    EXPECT_EQ(starts, std::vector<bool>{false});
    EXPECT_EQ(failures, std::vector<AdErrorCode>{AdErrorCode::NotInitialised});
    EXPECT_TRUE(log.Contains("no SDK key"));
}

TEST(AdMediationTest, LoadsFinishAfterTheLatencyOfGameTime) {
    LogCapture log;
    SimWorld sim(Options(1.5f, 1.0f));
    // Lets the start finish first, so that only the load's own latency is measured. The clock is
    // then no longer at 0, hence the differences from requested below.
    sim.Step(10);
    const double requested = sim.Time();
    // A negative value means "not loaded yet"; the check after 1.4 s relies on it.
    double loadedAt = -1.0;
    sim.sdk.interstitial.OnAdLoadedEvent.Subscribe([&](const std::string& unit, const AdInfo& info) {
        EXPECT_EQ(unit, kUnit);
        EXPECT_EQ(info.adUnitIdentifier, kUnit);
        loadedAt = sim.Time();
    });
    sim.sdk.LoadInterstitial(kUnit);
    sim.sdk.LoadInterstitial(kUnit); // a second request while loading changes nothing
    // 1.4 s is 84 frames, short of the 90 that make up 1.5 s. The next 12 frames bring the total
    // to 96, or 1.6 s, so the load has to finish in that second stretch.
    sim.StepSeconds(1.4f);
    EXPECT_LT(loadedAt, 0.0);
    EXPECT_FALSE(sim.sdk.IsInterstitialReady(kUnit));
    sim.StepSeconds(0.2f);
    EXPECT_GE(loadedAt - requested, 1.5 - 1e-6);
    // A load can only finish on a frame, so it may come up to one frame after the latency; 1e-6
    // absorbs rounding in the clock.
    EXPECT_LE(loadedAt - requested, 1.5 + kFrame + 1e-6);
    EXPECT_TRUE(sim.sdk.IsInterstitialReady(kUnit));
    EXPECT_EQ(sim.sdk.Loads().size(), 1u);
}

// Fill outcomes of `count` loads one after another, as the load events report them; the first
// `offline` of them are requested while the network is unreachable.
std::vector<bool> FillSequence(float fillRate, std::uint32_t seed, int count, int offline = 0) {
    // A new world for each sequence restarts the random draws from the seed, which makes two
    // sequences comparable. With zero latency, one step is enough for each load to report its
    // outcome.
    SimWorld sim(Options(0.0f, fillRate, 1.0f, seed));
    std::vector<bool> out;
    sim.sdk.rewarded.OnAdLoadedEvent.Subscribe([&](const std::string&, const AdInfo&) { out.push_back(true); });
    sim.sdk.rewarded.OnAdLoadFailedEvent.Subscribe([&](const std::string&, const AdError&) { out.push_back(false); });
    for (int i = 0; i < count; ++i) {
        Settings::Set("reachability", i < offline ? "none" : "lan");
        // In the first pass this comes before any step, so the start is still pending. That load
        // must give an outcome as well, or the sequence would be shorter than count.
        sim.sdk.LoadRewardedAd(kUnit);
        sim.Step();
        if (sim.sdk.IsRewardedAdReady(kUnit)) {
            // Use the ad up so the next load starts from scratch.
            sim.sdk.ShowRewardedAd(kUnit);
            // Frees the overlay; while it is up, the show in the next pass would be refused.
            sim.sdk.CloseAd();
            sim.Step();
        }
    }
    return out;
}

TEST(AdMediationTest, FillDecisionsFollowTheRateAndRepeatWithTheSeed) {
    LogCapture log;
    constexpr int kLoads = 200;
    const auto a = FillSequence(0.5f, 42, kLoads);
    // Guards the comparisons below: each load must report exactly one outcome, filled or not.
    ASSERT_EQ(a.size(), static_cast<size_t>(kLoads));
    EXPECT_EQ(FillSequence(0.5f, 42, kLoads), a);
    EXPECT_NE(FillSequence(0.5f, 43, kLoads), a);
    const auto filled = std::count(a.begin(), a.end(), true);
    // With 200 loads, 81 to 119 fills pass. The seed is fixed, so the count is the same on each
    // run and the range cannot fail by chance.
    EXPECT_GT(filled, kLoads * 0.4);
    EXPECT_LT(filled, kLoads * 0.6);
    EXPECT_EQ(FillSequence(0.0f, 42, 20), std::vector<bool>(20, false));
    EXPECT_EQ(FillSequence(1.0f, 42, 20), std::vector<bool>(20, true));
    Settings::Clear();
}

TEST(AdMediationTest, LoadsFailWhileTheNetworkIsUnreachable) {
    LogCapture log;
    SimWorld sim(Options(0.5f, 1.0f));
    std::vector<AdErrorCode> failures;
    for (auto* ev : {&sim.sdk.banner.OnAdLoadFailedEvent, &sim.sdk.interstitial.OnAdLoadFailedEvent}) {
        ev->Subscribe([&](const std::string&, const AdError& e) { failures.push_back(e.code); });
    }
    Settings::Set("reachability", "none");
    // Creating a banner also requests its first ad, so it needs no separate load call and fails
    // together with the interstitial.
    sim.sdk.CreateBanner("banner", AdViewPosition::BottomCenter);
    sim.sdk.LoadInterstitial(kUnit);
    sim.StepSeconds(0.4f);
    EXPECT_TRUE(failures.empty()) << "a failure comes after the latency, as a timed-out request";
    // Brings the total to 36 frames, or 0.6 s, past the latency of 0.5 s. Both failures carry the
    // same code, so the check does not depend on which format reports first.
    sim.StepSeconds(0.2f);
    EXPECT_EQ(failures, (std::vector<AdErrorCode>{AdErrorCode::NoNetwork, AdErrorCode::NoNetwork}));
    EXPECT_FALSE(sim.sdk.IsInterstitialReady(kUnit));
    Settings::Set("reachability", "lan"); // back online: the next load is filled
    sim.sdk.LoadInterstitial(kUnit);
    sim.StepSeconds(0.6f);
    EXPECT_TRUE(sim.sdk.IsInterstitialReady(kUnit));
    // No fill is drawn for a load that cannot reach the network: the later fills are as without it.
    const auto online = FillSequence(0.5f, 42, 30);
    const auto withOffline = FillSequence(0.5f, 42, 33, 3);
    EXPECT_EQ(std::vector<bool>(withOffline.begin(), withOffline.begin() + 3), std::vector<bool>(3, false));
    // Three offline loads followed by thirty online ones must match thirty online loads from the
    // same seed. If an offline load used up a draw, the tail would be shifted by up to three
    // places and differ.
    EXPECT_EQ(std::vector<bool>(withOffline.begin() + 3, withOffline.end()), online);
    Settings::Clear();
}

TEST(AdMediationTest, LoadedAdsFailToDisplayAtTheDisplayFailureRate) {
    LogCapture log;
    for (float rate : {0.0f, 0.5f, 1.0f}) {
        // A watch time of 0 lets a displayed ad end at once, so a hundred shows need only a few
        // frames each.
        AdSimulationOptions o = Options(0.0f, 1.0f, 0.0f);
        o.displayFailureRate = rate;
        SimWorld sim(o);
        FullscreenRecorder rec(sim.sdk);
        int failed = 0;
        constexpr int kShows = 100;
        for (int i = 0; i < kShows; ++i) {
            sim.sdk.LoadInterstitial(kUnit);
            sim.Step();
            ASSERT_TRUE(sim.sdk.IsInterstitialReady(kUnit));
            // Cleared in each round, so that a code found below belongs to this show and is
            // counted once.
            rec.errors.clear();
            sim.sdk.ShowInterstitial(kUnit);
            EXPECT_FALSE(sim.sdk.IsInterstitialReady(kUnit)) << "a show uses the loaded ad, displayed or not";
            // Leaves time for the outcome to be reported and for a displayed ad to close. An
            // overlay still up would make the next show fail with AlreadyShowing, which the code
            // check below would catch.
            sim.Step(2);
            if (!rec.errors.empty()) {
                EXPECT_EQ(rec.errors, std::vector<AdErrorCode>{AdErrorCode::DisplayFailed});
                EXPECT_FALSE(sim.sdk.Overlay().visible);
                ++failed;
            }
        }
        SCOPED_TRACE(rate);
        if (rate == 0.0f || rate == 1.0f) {
            // At the two ends the result is exact: rate 0 gives 0 failures and rate 1 gives 100.
            // In between, 36 to 64 failures pass.
            EXPECT_EQ(failed, static_cast<int>(rate) * kShows);
        } else {
            EXPECT_GT(failed, kShows * 0.35);
            EXPECT_LT(failed, kShows * 0.65);
        }
    }
}

TEST(AdMediationTest, HeadlessFullScreenAdsCloseByThemselves) {
    struct Case {
        const char* name;
        AdFormat format;
        // With this set, the simulation closes the ad halfway through the watch time, here after
        // 1.5 s of 3 s, and a rewarded ad then gives no reward.
        bool closeEarly;
        float closesAfter; // seconds after the show
        std::vector<std::string> events;
    };
    const float watch = 3.0f;
    const std::vector<Case> cases = {
        {"rewarded watched", AdFormat::Rewarded, false, watch, {"displayed", "revenue", "reward", "hidden"}},
        {"rewarded closed early", AdFormat::Rewarded, true, watch / 2, {"displayed", "revenue", "hidden"}},
        {"interstitial", AdFormat::Interstitial, false, watch, {"displayed", "revenue", "hidden"}},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdSimulationOptions o = Options(0.0f, 1.0f, watch);
        o.closeEarly = c.closeEarly;
        SimWorld sim(o);
        c.format == AdFormat::Rewarded ? sim.sdk.LoadRewardedAd(kUnit) : sim.sdk.LoadInterstitial(kUnit);
        sim.Step();
        // Created after the load's step, so the expected lists start at "displayed" and have no
        // "loaded".
        FullscreenRecorder rec(sim.sdk);
        const double shownAt = sim.Time();
        double hiddenAt = -1.0;
        auto& ev = c.format == AdFormat::Rewarded ? static_cast<InterstitialAdEvents&>(sim.sdk.rewarded)
                                                  : sim.sdk.interstitial;
        ev.OnAdHiddenEvent.Subscribe([&](const std::string&, const AdInfo&) { hiddenAt = sim.Time(); });
        c.format == AdFormat::Rewarded ? sim.sdk.ShowRewardedAd(kUnit) : sim.sdk.ShowInterstitial(kUnit);

        EXPECT_TRUE(rec.names.empty()) << "events must wait for the frame";
        // Refers to the SDK's own overlay, so the later checks read its current state without
        // fetching it again.
        const AdOverlay& overlay = sim.sdk.Overlay();
        EXPECT_TRUE(overlay.visible);
        EXPECT_EQ(overlay.format, c.format);
        EXPECT_EQ(overlay.adUnitId, kUnit);
        sim.StepSeconds(1.0f);
        // The countdown runs from the full watch time even when the ad will close early: after 1 s
        // it shows 2 s left in all three cases, though the early one closes at 1.5 s.
        EXPECT_NEAR(overlay.secondsLeft, watch - 1.0f, kFrame + 1e-4);
        // Four seconds after the show in total, beyond the latest expected close at 3 s.
        sim.StepSeconds(watch);
        EXPECT_FALSE(overlay.visible);
        EXPECT_EQ(rec.names, c.events);
        EXPECT_NEAR(hiddenAt - shownAt, c.closesAfter, kFrame + 1e-4);
    }
}

TEST(AdMediationTest, TheUserClosesAndClicksTheOverlay) {
    LogCapture log;
    SimWorld sim(Options(0.0f, 1.0f, 2.0f));
    sim.sdk.SetAutoClose(false); // a windowed run: only the user closes the ad
    sim.sdk.LoadRewardedAd(kUnit);
    sim.Step();
    FullscreenRecorder rec(sim.sdk);

    // Closed before the end: no reward.
    sim.sdk.ShowRewardedAd(kUnit);
    sim.StepSeconds(0.5f);
    const AdOverlay& overlay = sim.sdk.Overlay();
    ASSERT_TRUE(overlay.visible);
    EXPECT_TRUE(overlay.screen.Contains(overlay.closeButton.Center()));
    // Together with the next check this puts the button in the top right quarter: y grows upwards,
    // as a banner at the bottom has its rect at y = 0.
    EXPECT_GT(overlay.closeButton.Center().x, Screen::Width() * 0.5f);
    EXPECT_GT(overlay.closeButton.Center().y, Screen::Height() * 0.5f);
    EXPECT_TRUE(sim.sdk.HandleTap(overlay.screen.Center())); // on the ad: a click
    EXPECT_TRUE(sim.sdk.HandleTap(overlay.closeButton.Center()));
    sim.Step();
    EXPECT_EQ(rec.names, (std::vector<std::string>{"displayed", "revenue", "clicked", "hidden"}));

    // Watched to the end, the overlay waits at 0 for the tap and the reward comes before the close.
    rec.names.clear();
    sim.sdk.LoadRewardedAd(kUnit);
    sim.Step();
    sim.sdk.ShowRewardedAd(kUnit);
    // Well past the watch time of 2 s. With auto close off the overlay stays up, and the countdown
    // stops at exactly 0 instead of going negative.
    sim.StepSeconds(5.0f);
    EXPECT_TRUE(overlay.visible);
    EXPECT_EQ(overlay.secondsLeft, 0.0f);
    EXPECT_TRUE(sim.sdk.CloseAd());
    // CloseAd reports whether it closed something, so a second call in the same frame returns
    // false and adds no second "hidden" event.
    EXPECT_FALSE(sim.sdk.CloseAd());
    sim.Step();
    EXPECT_EQ(rec.names, (std::vector<std::string>{"loaded", "displayed", "revenue", "reward", "hidden"}));
}

TEST(AdMediationTest, ShowingWithoutALoadedAdOrOverAnotherFails) {
    LogCapture log;
    SimWorld sim(Options(0.0f, 1.0f));
    FullscreenRecorder rec(sim.sdk);
    sim.sdk.ShowInterstitial(kUnit);
    sim.Step();
    EXPECT_FALSE(sim.sdk.Overlay().visible);
    EXPECT_EQ(rec.errors, std::vector<AdErrorCode>{AdErrorCode::NotReady});

    sim.sdk.LoadInterstitial(kUnit);
    sim.sdk.LoadRewardedAd(kUnit);
    sim.Step();
    sim.sdk.ShowInterstitial(kUnit);
    // The interstitial took the overlay within its own call, so this show is refused even though
    // no frame has passed in between.
    sim.sdk.ShowRewardedAd(kUnit);
    sim.Step();
    EXPECT_EQ(sim.sdk.Overlay().format, AdFormat::Interstitial);
    // The recorder was not cleared, so the NotReady from the first half is still at the front.
    EXPECT_EQ(rec.errors, (std::vector<AdErrorCode>{AdErrorCode::NotReady, AdErrorCode::AlreadyShowing}));
    EXPECT_TRUE(sim.sdk.IsRewardedAdReady(kUnit)) << "a refused show keeps the loaded ad";
}

TEST(AdMediationTest, BannerAndMRecViewsLoadShowAndHide) {
    LogCapture log;
    SimWorld sim(Options(0.5f, 1.0f));
    std::vector<std::string> events;
    for (auto* ev : {&sim.sdk.banner, &sim.sdk.mrec}) {
        // Captured by value in the handlers, since it ends with each loop pass while the handlers
        // go on being called.
        const std::string tag = ev == &sim.sdk.banner ? "banner " : "mrec ";
        ev->OnAdLoadedEvent.Subscribe(
            [&, tag](const std::string&, const AdInfo&) { events.push_back(tag + "loaded"); });
        ev->OnAdRevenuePaidEvent.Subscribe(
            [&, tag](const std::string&, const AdInfo&) { events.push_back(tag + "revenue"); });
        ev->OnAdClickedEvent.Subscribe(
            [&, tag](const std::string&, const AdInfo&) { events.push_back(tag + "clicked"); });
        ev->OnAdExpandedEvent.Subscribe(
            [&, tag](const std::string&, const AdInfo&) { events.push_back(tag + "expanded"); });
        ev->OnAdCollapsedEvent.Subscribe(
            [&, tag](const std::string&, const AdInfo&) { events.push_back(tag + "collapsed"); });
    }
    sim.sdk.CreateBanner("banner", AdViewPosition::BottomCenter);
    sim.sdk.SetBannerBackgroundColor("banner", Color::White());
    sim.sdk.CreateMRec("mrec", AdViewPosition::Centered);
    sim.sdk.ShowBanner("banner"); // shown before it has loaded: drawn once it has
    sim.Step();
    // A local copy, which has to be fetched again to see later changes. The banner reference below
    // points into it and must not be used once views is assigned anew.
    auto views = sim.sdk.Views();
    ASSERT_EQ(views.size(), 2u);
    const AdViewState& banner = views[0].adUnitId == "banner" ? views[0] : views[1];
    EXPECT_TRUE(banner.visible);
    EXPECT_FALSE(banner.Drawn());
    sim.StepSeconds(0.5f);
    sim.sdk.ShowMRec("mrec");
    sim.Step();
    // Revenue needs an ad that is both loaded and shown. The banner was shown beforehand and pays
    // as soon as it loads; the MREC pays only after ShowMRec.
    EXPECT_EQ(events, (std::vector<std::string>{"banner loaded", "banner revenue", "mrec loaded", "mrec revenue"}));

    views = sim.sdk.Views();
    for (const AdViewState& v : views) {
        EXPECT_TRUE(v.Drawn()) << v.adUnitId;
        if (v.format == AdFormat::Banner) {
            EXPECT_EQ(v.background, Color::White());
            // The background strip covers the whole screen width along the bottom edge, while the
            // ad content keeps its own width and is centred in it.
            EXPECT_EQ(v.rect, Rect(0.0f, 0.0f, static_cast<float>(Screen::Width()), v.content.height));
            EXPECT_NEAR(v.content.Center().x, Screen::Width() * 0.5f, 0.5f);
        } else {
            EXPECT_NEAR(v.rect.Center().x, Screen::Width() * 0.5f, 0.5f);
            EXPECT_NEAR(v.rect.Center().y, Screen::Height() * 0.5f, 0.5f);
            EXPECT_NEAR(v.rect.width / v.rect.height, 300.0f / 250.0f, 1e-3);
        }
    }
    events.clear();
    EXPECT_TRUE(sim.sdk.HandleTap(Vec2(Screen::Width() * 0.5f, Screen::Height() * 0.5f)));
    sim.Step();
    // One tap on the MREC in the middle of the screen produces all three events, in this order.
    EXPECT_EQ(events, (std::vector<std::string>{"mrec clicked", "mrec expanded", "mrec collapsed"}));
    sim.sdk.HideMRec("mrec");
    sim.sdk.ShowMRec("mrec");
    sim.Step();
    EXPECT_EQ(events.size(), 3u) << "revenue is paid once per loaded ad";
    sim.sdk.HideBanner("banner");
    // This point lies in the strip the banner covered. A hidden view takes no taps, and the MREC
    // still on screen does not reach down here.
    EXPECT_FALSE(sim.sdk.HandleTap(Vec2(Screen::Width() * 0.5f, 1.0f)));
}

TEST(AdSimulationOptionsTest, SettingsAreRead) {
    // Clears what earlier tests may have set, so that d holds the defaults: every load filled and
    // no display failures.
    Settings::Clear();
    const AdSimulationOptions d = AdSimulationOptions::FromSettings();
    EXPECT_FLOAT_EQ(d.fillRate, 1.0f);
    EXPECT_FLOAT_EQ(d.displayFailureRate, 0.0f);
    Settings::Set("ads_sim_fill_rate", "0.25");
    Settings::Set("ads_sim_seed", "12");
    Settings::Set("ads_sim_close_early", "true");
    Settings::Set("ads_sim_display_failure_rate", "0.5");
    Settings::Set("ads_sim_latency", "2");
    const AdSimulationOptions o = AdSimulationOptions::FromSettings();
    EXPECT_FLOAT_EQ(o.fillRate, 0.25f);
    EXPECT_EQ(o.seed, 12u);
    EXPECT_TRUE(o.closeEarly);
    EXPECT_FLOAT_EQ(o.displayFailureRate, 0.5f);
    EXPECT_FLOAT_EQ(o.latencySeconds, 2.0f);
    Settings::Clear();
}

} // namespace
