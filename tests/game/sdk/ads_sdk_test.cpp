/*
 * Drives the ads wrapper against a simulated ad SDK and checks when it loads, retries, shows and
 * reports ads. A test picks the simulated latency, fill and watch time, builds the wrapper with
 * Make, starts loading, then steps the world's frames and compares what happened. Much of the
 * evidence is timing: the load requests recorded per ad unit are set against failure or hide times
 * taken in event callbacks. The last tests read the event log instead, to see when a banner or
 * MREC counts as shown.
 */
#include <nlohmann/json.hpp>

#include "engine/platform/event_log.h"
#include "tests/game/sdk/sdk_fixture.h"

using namespace sdk_test;

namespace {

class AdsSDKTest : public SdkFixture {};

TEST_F(AdsSDKTest, StartsTheSdkAndCreatesEveryFormatWithoutLoggingTheKey) {
    Make(true, Sim(0.5f, 1.0f));
    ads->Initialize();
    // The first interstitial and rewarded loads are asked for right away, before the SDK is up.
    EXPECT_EQ(LoadTimes(kInterstitialUnit).size(), 1u);
    EXPECT_EQ(LoadTimes(kRewardedUnit).size(), 1u);
    // Both views are requested before any step has let the SDK come up, so this also covers show
    // calls made early: they have to take effect once start-up and the 0.5 s loads are over.
    ads->ShowBanner();
    ads->ShowMRec();
    StepSeconds(1.0f);
    EXPECT_TRUE(Sdk().IsInitialized());
    auto views = Sdk().Views();
    ASSERT_EQ(views.size(), 2u);
    for (const auto& v : views) {
        EXPECT_TRUE(v.Drawn());
        if (v.format == engine::AdFormat::Banner) {
            EXPECT_EQ(v.adUnitId, "3333333333333333");
            EXPECT_EQ(v.position, engine::AdViewPosition::BottomCenter);
            EXPECT_EQ(v.background, engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
        } else {
            EXPECT_EQ(v.adUnitId, "4444444444444444");
            EXPECT_EQ(v.position, engine::AdViewPosition::Centered);
        }
    }
    EXPECT_TRUE(Sdk().IsInterstitialReady(kInterstitialUnit));
    EXPECT_TRUE(Sdk().IsRewardedAdReady(kRewardedUnit));
    // The key must stay out of the log and also out of the printable summary of the settings,
    // which would otherwise be a second way for it to leak.
    EXPECT_FALSE(log.Contains(kSdkKey));
    EXPECT_EQ(engine::Settings::Describe().find(kSdkKey), std::string::npos);
}

TEST_F(AdsSDKTest, FailedLoadsBackOffUpToSixtyFourSecondsAndASuccessResets) {
    Make(true, Sim(0.0f, 0.0f, 1.0f));
    ads->Initialize();
    std::vector<double> failures;
    // Subscribing after Initialize still catches the first failure, since it arrives in a later
    // step. That keeps failures[i] paired with loads[i], which the index arithmetic below relies
    // on.
    Sdk().interstitial.OnAdLoadFailedEvent.Subscribe(
        [&](const std::string&, const engine::AdError&) { failures.push_back(Now()); });

    // Seven failures take 2 + 4 + 8 + 16 + 32 + 64 = 126 s of waiting, well inside the 200 s
    // limit. The next retry is 64 s away, hence the 70 s limit for the filled load.
    ASSERT_TRUE(StepUntil([&] { return failures.size() == 7; }, 200.0f));
    EXPECT_EQ(ads->m_IntersititialRetryAttempt, 7);
    Sdk().SetSimulation(Sim(0.0f, 1.0f, 1.0f)); // the eighth load is filled
    ASSERT_TRUE(StepUntil([&] { return Sdk().IsInterstitialReady(kInterstitialUnit); }, 70.0f));
    EXPECT_EQ(ads->m_IntersititialRetryAttempt, 0);

    // Show it; the reload after it closes fails, and the retry after that waits 2 s again.
    double hiddenAt = -1.0;
    Sdk().interstitial.OnAdHiddenEvent.Subscribe([&](const std::string&, const engine::AdInfo&) { hiddenAt = Now(); });
    // No fill has to be set before the show, because the reload goes out as soon as the ad hides.
    // The ad already loaded can still be shown.
    Sdk().SetSimulation(Sim(0.0f, 0.0f, 1.0f));
    ads->ShowInterstitial();
    // Ten loads are the first one, seven retries, the reload after the show and that reload's own
    // retry. Stopping as the tenth is requested leaves exactly eight failures.
    ASSERT_TRUE(StepUntil([&] { return LoadTimes(kInterstitialUnit).size() == 10; }, 10.0f));
    ASSERT_EQ(failures.size(), 8u);

    const auto loads = LoadTimes(kInterstitialUnit);
    const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < expected.size(); ++i) {
        // A retry can only fire on a frame, so it may come up to one frame after its nominal
        // delay.
        EXPECT_NEAR(loads[i + 1] - failures[i], expected[i], kFrame + 1e-4) << "retry " << i + 1;
    }
    EXPECT_DOUBLE_EQ(loads[8], hiddenAt) << "the reload after a show is immediate";
    EXPECT_NEAR(loads[9] - failures[7], 2.0, kFrame + 1e-4);
    EXPECT_EQ(ads->m_IntersititialRetryAttempt, 1);
}

TEST_F(AdsSDKTest, RetryCountersAreIndependent) {
    Make(true, Sim(0.0f, 0.0f));
    // The SDK is started by hand instead of through Initialize, so that interstitials can fail
    // alone before rewarded ads are set up.
    Sdk().SetSdkKey(kSdkKey);
    Sdk().InitializeSdk();
    ads->InitializeInterstitialAds();
    std::vector<double> rewardedFailures;
    Sdk().rewarded.OnAdLoadFailedEvent.Subscribe(
        [&](const std::string&, const engine::AdError&) { rewardedFailures.push_back(Now()); });
    // The third failure comes after about 2 + 4 = 6 s, and the next interstitial retry is then 8 s
    // off. The rewarded part below needs only about 2 s, so the interstitial counter is still 3 at
    // the end.
    ASSERT_TRUE(StepUntil([&] { return ads->m_IntersititialRetryAttempt == 3; }, 10.0f));

    ads->InitializeRewardedAds();
    ASSERT_TRUE(StepUntil([&] { return !rewardedFailures.empty(); }, 1.0f));
    EXPECT_EQ(ads->m_RewardedRetryAttempt, 1);
    Sdk().SetSimulation(Sim(0.0f, 1.0f));
    ASSERT_TRUE(StepUntil([&] { return Sdk().IsRewardedAdReady(kRewardedUnit); }, 5.0f));
    const auto rewardedLoads = LoadTimes(kRewardedUnit);
    ASSERT_EQ(rewardedLoads.size(), 2u);
    EXPECT_NEAR(rewardedLoads[1] - rewardedFailures[0], 2.0, kFrame + 1e-4) << "its own first retry, not the 16 s one";
    EXPECT_EQ(ads->m_RewardedRetryAttempt, 0);
    EXPECT_EQ(ads->m_IntersititialRetryAttempt, 3);
}

TEST_F(AdsSDKTest, ShowRewardedAdWithNothingLoadedAnswersLoadFailureAtOnceAndStartsOneLoad) {
    Make(true, Sim(0.0f, 0.0f));
    ads->Initialize();
    Step(2); // the first load has failed; its retry waits 2 s
    const size_t before = LoadTimes(kRewardedUnit).size();
    std::vector<ADResult> results;
    ads->ShowRewardedAd([&](ADResult r) { results.push_back(r); });
    // No frame is stepped after the show call, so the answer and the new load must both happen
    // inside the call itself.
    EXPECT_EQ(results, std::vector<ADResult>{ADResult::Load_Failure});
    EXPECT_EQ(LoadTimes(kRewardedUnit).size(), before + 1);
    EXPECT_FALSE(Sdk().Overlay().visible);
}

TEST_F(AdsSDKTest, AWatchedRewardedAdReportsStartFinishedHideAndTheReload) {
    Make(true, Sim(0.5f, 1.0f, 2.0f));
    ads->Initialize();
    StepSeconds(1.0f);
    std::vector<ADResult> results;
    ads->ShowRewardedAd([&](ADResult r) { results.push_back(r); });
    StepSeconds(1.0f);
    EXPECT_EQ(results, std::vector<ADResult>{ADResult::Show_Start});
    StepSeconds(2.0f);
    // The ad is shown at 1 s and watched for 2 s, so it ends at about 3 s. The reload takes
    // another 0.5 s and falls within the 4 s stepped so far. Its Load_Success reaches the same
    // callback, which therefore has to outlive the hide.
    EXPECT_EQ(results, (std::vector<ADResult>{ADResult::Show_Start, ADResult::Show_Finished, ADResult::Show_Hide,
                                              ADResult::Load_Success}));
    EXPECT_TRUE(Sdk().IsRewardedAdReady(kRewardedUnit));
}

TEST_F(AdsSDKTest, AdsThatFailToDisplayAreReloadedAtOnceWithoutTheBackOff) {
    engine::AdSimulationOptions sim = Sim(0.0f, 1.0f, 1.0f);
    sim.displayFailureRate = 1.0f; // every show of a loaded ad fails
    Make(true, sim);
    ads->Initialize();
    Step(2);
    ASSERT_TRUE(Sdk().IsInterstitialReady(kInterstitialUnit));
    ASSERT_TRUE(Sdk().IsRewardedAdReady(kRewardedUnit));
    std::vector<double> displayFailed;
    for (auto* ev : {&Sdk().interstitial.OnAdDisplayFailedEvent, &Sdk().rewarded.OnAdDisplayFailedEvent}) {
        ev->Subscribe([&](const std::string&, const engine::AdError& e, const engine::AdInfo&) {
            EXPECT_EQ(e.code, engine::AdErrorCode::DisplayFailed);
            displayFailed.push_back(Now());
        });
    }

    ads->ShowInterstitial();
    std::vector<ADResult> results;
    ads->ShowRewardedAd([&](ADResult r) { results.push_back(r); });
    Step(2);
    ASSERT_EQ(displayFailed.size(), 2u);
    for (const std::string& unit : {kInterstitialUnit, kRewardedUnit}) {
        const auto loads = LoadTimes(unit);
        ASSERT_EQ(loads.size(), 2u) << unit;
        // Both shows are made without a step between them, so both failures carry the same time
        // and displayFailed[0] serves for either unit. An exact match means the reload went out in
        // the frame of the failure.
        EXPECT_DOUBLE_EQ(loads[1], displayFailed[0]) << unit << ": the reload is immediate";
    }
    // A show that fails gives no Show_Start, and the callback stays attached to hear the reload
    // succeed.
    EXPECT_EQ(results, (std::vector<ADResult>{ADResult::Show_Failed, ADResult::Load_Success}));
    EXPECT_TRUE(Sdk().IsInterstitialReady(kInterstitialUnit));
    EXPECT_TRUE(Sdk().IsRewardedAdReady(kRewardedUnit));
    EXPECT_EQ(ads->m_IntersititialRetryAttempt, 0);
    EXPECT_EQ(ads->m_RewardedRetryAttempt, 0);
    EXPECT_FALSE(Sdk().Overlay().visible);
}

TEST_F(AdsSDKTest, WithoutNetworkLoadsFailAndBackOffUntilItReturns) {
    engine::Settings::Set("reachability", "none");
    // The fill rate is 1, so the failures can come only from the missing network.
    Make(true, Sim(0.0f, 1.0f));
    ads->Initialize();
    std::vector<engine::AdErrorCode> failures;
    Sdk().interstitial.OnAdLoadFailedEvent.Subscribe(
        [&](const std::string&, const engine::AdError& e) { failures.push_back(e.code); });
    ASSERT_TRUE(StepUntil([&] { return ads->m_IntersititialRetryAttempt == 3; }, 20.0f));
    EXPECT_EQ(failures, std::vector<engine::AdErrorCode>(3, engine::AdErrorCode::NoNetwork));
    engine::Settings::Set("reachability", "lan");
    // After the third failure the pending retry is 8 s away, so the 10 s limit leaves room for it.
    ASSERT_TRUE(StepUntil([&] { return Sdk().IsInterstitialReady(kInterstitialUnit); }, 10.0f));
    EXPECT_EQ(ads->m_IntersititialRetryAttempt, 0);
}

} // namespace

// `ad_shown` for a banner or MREC means an ad is drawn: not for a view without an ad (no fill,
// or not loaded yet), not again for a second show of a shown view; again after a hide and show.
class AdShownTest : public AdsSDKTest {
protected:
    // The formats of `ad_shown` after two shows of each view (before the loads end), after the
    // loads and one more show of each, and after a hide and show of the MREC.
    std::vector<std::vector<std::string>> ShownAlong(float fill) {
        std::vector<std::string> shown;
        // Listening starts before the wrapper is made, so no event of the run is missed.
        const int listener = engine::EventLog::AddListener([&](const std::string& line) {
            const auto e = nlohmann::json::parse(line);
            if (e["event"] == "ad_shown") {
                shown.push_back(e["format"]);
            }
        });
        std::vector<std::vector<std::string>> out;
        Make(true, Sim(0.5f, fill));
        ads->Initialize();
        for (int i = 0; i < 2; ++i) {
            ads->ShowBanner();
            ads->ShowMRec();
        }
        // One frame is far shorter than the 0.5 s latency, so neither view has an ad yet and the
        // first snapshot must be empty.
        Step();
        out.push_back(shown);
        StepSeconds(1.0f);
        ads->ShowBanner();
        ads->ShowMRec();
        // The snapshots are cumulative: each copies the whole list so far, so a repeated show that
        // logged again would appear as an extra entry.
        out.push_back(shown);
        ads->HideMRec();
        ads->ShowMRec();
        out.push_back(shown);
        // The listener holds a reference to the local list, so it must be removed before this
        // method returns.
        engine::EventLog::RemoveListener(listener);
        return out;
    }
    using Formats = std::vector<std::vector<std::string>>;
};

TEST_F(AdShownTest, AViewWithoutAnAdIsNeverLoggedAsShown) {
    EXPECT_EQ(ShownAlong(0.0f), (Formats{{}, {}, {}}));
}

TEST_F(AdShownTest, AViewIsLoggedAsShownWhenItsAdIsDrawn) {
    // The third snapshot adds just one "mrec", from the hide and show; the banner was never hidden
    // and stays at one entry.
    EXPECT_EQ(ShownAlong(1.0f), (Formats{{}, {"banner", "mrec"}, {"banner", "mrec", "mrec"}}));
}
