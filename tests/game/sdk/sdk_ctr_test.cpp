/*
 * Drives the ad and analytics controller against a simulated ad service and a fresh data folder,
 * and checks the answers, ads, events and log lines that come out. A typical test builds the scene
 * object with Make, calls Init so that loads begin, then steps game time until the simulated
 * loads, shows and closes have happened. Answers to rewarded requests are collected in vectors, so
 * a missing or repeated answer shows up as well as a wrong one. Two tests feed ad results straight
 * into the controller in place of waiting for the service.
 */
#include <nlohmann/json.hpp>

#include "game/sdk/log_event_def.h"
#include "tests/game/sdk/sdk_fixture.h"

using namespace sdk_test;

namespace {

class SDKCtrTest : public SdkFixture {};

TEST_F(SDKCtrTest, InterstitialsAreAskedForOnlyMoreThanSixtySecondsApart) {
    Make(true, Sim(0.0f, 1.0f, 1.0f));
    ctr->Init();
    StepSeconds(59.5f);
    // An ad is ready, so the refusal below comes from the spacing alone: 59.5 - 0 is under sixty.
    // The last-show time starts at 0, so the first ad has to wait too.
    ASSERT_TRUE(Sdk().IsInterstitialReady(kInterstitialUnit));
    ctr->ShowInterstitial();
    EXPECT_FALSE(Sdk().Overlay().visible);
    EXPECT_EQ(ctr->m_LastShowInterstitial, 0.0f);

    StepSeconds(1.0f); // 60.5 s
    ctr->ShowInterstitial();
    EXPECT_TRUE(Sdk().Overlay().visible);
    EXPECT_EQ(Sdk().Overlay().format, engine::AdFormat::Interstitial);
    EXPECT_NEAR(ctr->m_LastShowInterstitial, 60.5f, 1e-3f);

    StepSeconds(39.5f); // 100 s: the ad has closed and a new one is loaded, but the spacing holds
    ASSERT_FALSE(Sdk().Overlay().visible);
    ASSERT_TRUE(Sdk().IsInterstitialReady(kInterstitialUnit));
    // 100 - 60.5 is 39.5 s since the last ad. The refusal must leave the stored time alone, or
    // repeated calls would keep pushing the next ad back.
    ctr->ShowInterstitial();
    EXPECT_FALSE(Sdk().Overlay().visible);
    EXPECT_NEAR(ctr->m_LastShowInterstitial, 60.5f, 1e-3f);
}

TEST_F(SDKCtrTest, DisabledGrantsRewardsAtOnceAndSendsNothing) {
    // Must be stored before the component is created: SetUp left the setting at true, and the new
    // component's switch is checked straight away.
    engine::Settings::Set("ads_enabled", "false");
    EXPECT_FALSE(Create("switch")->AddComponent<SDKCtr>()->enable) << "the switch starts from the setting";
    Make(false, Sim(0.0f, 1.0f));
    ctr->Init();
    std::vector<bool> answers;
    ctr->ShowRewarded([&](bool ok) { answers.push_back(ok); });
    // Answered inside the call, before any frame is stepped.
    EXPECT_EQ(answers, std::vector<bool>{true});
    ctr->ShowRewarded(nullptr); // no handler: nothing to call
    ctr->ShowBanner();
    ctr->ShowMRec();
    ctr->ShowInterstitial();
    ctr->LogLevelStart("Common", 1);
    ctr->LogLevelEnd("Common", 1, LogEventDef::StageFail);
    ctr->LogShowAds(LogEventDef::RV_Challenge);
    StepSeconds(1.0f);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_TRUE(Sdk().Loads().empty());
    EXPECT_TRUE(Sdk().Views().empty());
    EXPECT_FALSE(engine::Attribution::IsStarted());
    EXPECT_FALSE(std::filesystem::exists(dataDir / "analytics.jsonl"));
    EXPECT_EQ(log.Count("SDKCtr init"), 0);
}

TEST_F(SDKCtrTest, RewardedResultsBecomeOneAnswer) {
    using R = ADResult;
    // The expected answers are a list because a request may rightly have none yet: a successful
    // load alone leaves it open.
    struct Case {
        const char* name;
        std::vector<ADResult> results;
        std::vector<bool> answers;
    };
    const std::vector<Case> cases = {
        {"watched", {R::Show_Start, R::Show_Finished, R::Show_Hide}, {true}},
        {"closed early", {R::Show_Start, R::Show_Hide}, {false}},
        {"clicked then closed", {R::Show_Start, R::Show_Click, R::Show_Hide}, {false}},
        {"display failed", {R::Show_Failed, R::Show_Hide}, {false}},
        {"not loaded", {R::Load_Failure}, {false}},
        {"loaded only", {R::Load_Success}, {}},
        {"late reload failure",
         {R::Show_Start, R::Show_Finished, R::Show_Hide, R::Load_Success, R::Load_Failure},
         {true}},
        {"failure after a failure", {R::Load_Failure, R::Load_Failure, R::Show_Failed, R::Show_Finished}, {false}},
    };
    Make(true, Sim(0.0f, 1.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> answers;
        // Opens a request by hand: a handler plus a cleared finished flag. Both are set again for
        // each case, since the handler refers to a vector that lives for one pass and the case
        // before may have closed its flow.
        ctr->s_RewardedCallback = [&](bool ok) { answers.push_back(ok); };
        ctr->s_RewardedCallFinished = false;
        for (ADResult r : c.results) {
            ctr->OnRewardedCall(r);
        }
        EXPECT_EQ(answers, c.answers);
    }
}

// One request, one answer: the failed background reload after the ad closed is not passed on.
TEST_F(SDKCtrTest, AWatchedAdAnswersTrueOnceAndALateReloadFailureIsNotPassedOn) {
    Make(true, Sim(0.5f, 1.0f, 2.0f));
    ctr->Init();
    StepSeconds(1.0f);
    std::vector<bool> answers;
    ctr->ShowRewarded([&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty());
    Sdk().SetSimulation(Sim(0.5f, 0.0f, 2.0f)); // the reload after the ad closes finds no fill
    // The ad shown at 1.0 s runs 2 s and closes at about 3.0 s, so at 3.2 s the answer is in but
    // the reload, with its 0.5 s latency, is still pending.
    StepSeconds(2.2f);
    EXPECT_EQ(answers, std::vector<bool>{true});
    // Reaches 3.7 s, past the reload's failure at about 3.5 s.
    StepSeconds(0.5f);
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(SDKCtrTest, AReplacedHandlerIsNeverCalledAgain) {
    Make(true, Sim(0.5f, 1.0f, 2.0f));
    ctr->Init();
    StepSeconds(1.0f);
    std::vector<bool> first;
    std::vector<bool> second;
    ctr->ShowRewarded([&](bool ok) { first.push_back(ok); });
    StepSeconds(0.5f);
    Sdk().SetSimulation(Sim(0.5f, 0.0f, 2.0f));                // from now on every load fails
    ctr->ShowRewarded([&](bool ok) { second.push_back(ok); }); // while the first ad is on screen
    // The first ad closes at about 3.0 s and the clock runs on to 11.5 s, which leaves room for
    // repeated failures.
    StepSeconds(10.0f); // the first ad finishes and closes, then reloads fail in the background
    EXPECT_TRUE(first.empty());
    // Nothing was loaded for the second request: it hears false once, however often the
    // background reloads fail afterwards.
    EXPECT_EQ(second, std::vector<bool>{false});
}

TEST_F(SDKCtrTest, AHandlerMayStartTheNextRewardedRequest) {
    Make(true, Sim(0.0f, 1.0f, 2.0f));
    ctr->Init();
    Step(2);
    std::vector<bool> second;
    // The handler replaces the stored callback while it is itself running. The controller has to
    // mark the old flow finished before calling it; doing so afterwards would close the request
    // just opened.
    ctr->s_RewardedCallback = [&](bool) { ctr->ShowRewarded([&](bool ok) { second.push_back(ok); }); };
    ctr->s_RewardedCallFinished = false;
    ctr->OnRewardedCall(ADResult::Show_Failed); // the first ad failed; its handler asks again
    ASSERT_TRUE(Sdk().Overlay().visible);
    EXPECT_FALSE(ctr->s_RewardedCallFinished) << "the new flow is open";
    // Closed before the 2 s watch is over, so there is no finished result and the answer is false.
    Sdk().CloseAd(); // the user closes the second ad early
    Step();
    EXPECT_EQ(second, std::vector<bool>{false});
}

TEST_F(SDKCtrTest, LevelEndSendsTheEventAndWritesTheLogLine) {
    Make(true, Sim(0.0f, 1.0f));
    ctr->Init();
    EXPECT_EQ(log.Count("SDKCtr init"), 1);
    // Goes through Instance to show that it finds the placed component; one created bare has no
    // attribution wrapper and would write no event.
    SDKCtr::Instance().LogLevelEnd("Common", 7, LogEventDef::StageSucc);

    auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 1u);
    // The ordered type keeps keys as written, so the dump also checks their order. The default
    // json type would sort StageResults ahead of level.
    const auto event = nlohmann::ordered_json::parse(lines[0]);
    EXPECT_EQ(event["event"], "LevelEnd");
    EXPECT_EQ(event["params"].dump(), R"({"level":"Common_7","StageResults":"StageSucc"})");
    EXPECT_EQ(event["env"], "sandbox");
    EXPECT_EQ(log.Count("事件上报：Id=LevelEnd, [level = Common_7, StageResults = StageSucc]"), 1);

    ctr->LogLevelStart("Challenge", 3);
    ctr->LogShowAds(LogEventDef::RV_Challenge);
    // The file is read again from its start, so the two new events are at indexes 1 and 2.
    lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(nlohmann::ordered_json::parse(lines[1])["params"].dump(), R"({"level":"Challenge_3"})");
    EXPECT_EQ(nlohmann::ordered_json::parse(lines[2])["event"], "RV_ButtonShow");
    EXPECT_EQ(nlohmann::ordered_json::parse(lines[2])["params"].dump(), R"({"AD":"RV_Challenge"})");
    EXPECT_EQ(log.Count("事件上报：Id=LevelStart, [level = Challenge_3]"), 1);
    EXPECT_EQ(log.Count("事件上报：Id=RV_ButtonShow, [AD = RV_Challenge]"), 1);

    for (const std::string& secret : {kSdkKey, kAppToken}) {
        EXPECT_FALSE(log.Contains(secret));
        // The settings still hold both values here, so their absence from the description means
        // they are withheld, not unset.
        EXPECT_EQ(engine::Settings::Describe().find(secret), std::string::npos);
        for (const auto& line : lines) {
            EXPECT_EQ(line.find(secret), std::string::npos);
        }
    }
}

TEST_F(SDKCtrTest, ABareControllerReportsItsMissingWrappers) {
    SDKCtr& bare = SDKCtr::Instance(); // none placed: created without the scene's references
    bare.enable = true;
    bare.Init();
    EXPECT_TRUE(log.Contains("s_AdsSdk"));
    EXPECT_TRUE(log.Contains("attributionSDK"));
    std::vector<bool> answers;
    bare.ShowRewarded([&](bool ok) { answers.push_back(ok); });
    // With no ad wrapper the request still gets its answer at once, so a caller is not left
    // waiting.
    EXPECT_EQ(answers, std::vector<bool>{false});
    bare.LogLevelEnd("Common", 1, LogEventDef::StageFail);
    EXPECT_FALSE(std::filesystem::exists(dataDir / "analytics.jsonl"));
}

} // namespace
