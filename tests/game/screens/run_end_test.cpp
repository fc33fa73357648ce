// The end of a run in the real game: the success and lose screens open over the in-game screen,
// show their ads, and their buttons lead back to the menu with the right level on stage.

#include <gtest/gtest.h>

#include "engine/platform/ad_mediation.h"
#include "game/data/player_data_ctr.h"
#include "game/runner/player.h"
#include "game/screens/game_form.h"
#include "game/screens/lose_form.h"
#include "game/screens/menu_form.h"
#include "game/screens/succ_form.h"
#include "tests/game/screens/game_screens_fixture.h"

using namespace screens_test;

namespace {

class RunEndTest : public GameScreensFixture {
protected:
    /// Taps PLAY on the menu; the in-game screen opens.
    void TapPlay() {
        finger.Tap(Screen<MenuForm>()->startBtn.Get());
        ASSERT_TRUE(IsOpen<GameForm>());
        ASSERT_FALSE(IsOpen<MenuForm>());
    }
    /// Holds a finger on the track (below the caption, above the buttons) until `done` holds; with
    /// `steer` < 0 the finger first drags left, a small step a frame, as a player steers.
    template <class Pred> bool RunUntil(Pred done, float seconds, float steer = 0.0f) {
        engine::Vec2 at(540.0f, 800.0f);
        engine::ScriptInput().Press(at);
        Step();
        for (int i = 0; i < 20 && steer < 0.0f; ++i) {
            at.x += steer / 20.0f;
            engine::ScriptInput().Move(at);
            Step();
        }
        const bool held = StepUntil(done, seconds);
        engine::ScriptInput().ReleaseAt(at);
        Step();
        return held;
    }
    /// Waits until no full-screen ad is up (they close by themselves here).
    void WaitForAdsToClose() {
        EXPECT_TRUE(StepUntil([] { return !engine::AdMediation::Current().Overlay().visible; }, 5.0f));
    }
    int LastLoadedIndex() const { return EventsNamed("level_loaded").back()["index"]; }
    /// Whether the MREC is on screen.
    static bool MRecUp() {
        for (const engine::AdViewState& v : engine::AdMediation::Current().Views()) {
            if (v.format == engine::AdFormat::MRec) {
                return v.Drawn();
            }
        }
        return false;
    }
};

} // namespace

// Steered into the pool the runner goes under: the lose screen opens over the in-game screen with
// banner and MREC (which goes with the screen); from the fourth level on (normal-level index 3) it
// also asks for an interstitial, not before. RETRY closes both screens, opens the menu and puts
// the same level on stage again with a new runner; PLAY then starts it as before.
TEST_F(RunEndTest, LoseThenRetryReplaysTheLevelAndTheInterstitialComesFromTheFourthLevel) {
    GameCtr& game = Start(1, 1, "Splash");
    StepSeconds(61.0f); // past the spacing the ad layer keeps between interstitials
    for (int index : {2, 3}) {
        SCOPED_TRACE(index);
        PlayerDataCtr::PlayerData()->LevelIndex = index;
        TapPlay();
        Player* runner = game.GetPlayer();
        const int interstitials = AdsShown("interstitial");
        const int mrecs = AdsShown("mrec");
        const int loads = Count("level_loaded");

        ASSERT_TRUE(RunUntil([] { return IsOpen<LoseForm>(); }, 4.0f, -240.0f)) << "she goes under in the pool";
        EXPECT_TRUE(game.IsGameOver());
        EXPECT_TRUE(IsOpen<GameForm>()) << "the lose screen opens over the in-game screen";
        EXPECT_EQ(AdsShown("interstitial") - interstitials, index >= 3 ? 1 : 0);
        EXPECT_EQ(AdsShown("mrec") - mrecs, 1);
        EXPECT_TRUE(MRecUp());
        WaitForAdsToClose();

        finger.Tap(Screen<LoseForm>()->returnBtn.Get());
        EXPECT_FALSE(IsOpen<LoseForm>());
        EXPECT_FALSE(IsOpen<GameForm>());
        EXPECT_TRUE(IsOpen<MenuForm>());
        EXPECT_FALSE(MRecUp()) << "the MREC goes with the lose screen";
        EXPECT_FALSE(game.IsGameOver());
        EXPECT_EQ(Count("level_loaded"), loads + 1) << "RETRY loads the level once";
        EXPECT_EQ(LastLoadedIndex(), index) << "the same level";
        ASSERT_NE(game.GetPlayer(), nullptr);
        EXPECT_NE(game.GetPlayer(), runner) << "with a new runner";
        EXPECT_EQ(Screen<MenuForm>()->textLevel->GetText(), "Level " + std::to_string(index + 1));
    }
    TapPlay();
    EXPECT_EQ(Screen<GameForm>()->textLevel->GetText(), "Level 4");
}

// Running to the finish opens the success screen three seconds into the dance, with its MREC; NEXT
// loads the next normal level, closes the success and in-game screens (the MREC goes too) and opens
// the menu captioned for it.
TEST_F(RunEndTest, FinishThenNextLoadsTheNextLevel) {
    GameCtr& game = Start(2);
    TapPlay();
    ASSERT_TRUE(RunUntil([] { return IsOpen<SuccForm>(); }, 12.0f)) << "the runner reaches the finish";
    EXPECT_TRUE(IsOpen<GameForm>()) << "the success screen opens over the in-game screen";
    EXPECT_EQ(PlayerDataCtr::PlayerData()->LevelIndex, 1);
    EXPECT_EQ(Screen<SuccForm>()->skinProgressTxt->GetText(), "0%");
    EXPECT_EQ(AdsShown("mrec"), 1);
    EXPECT_TRUE(MRecUp());
    EXPECT_EQ(AdsShown("interstitial"), 0) << "not before the fourth level";
    const int loads = Count("level_loaded");

    finger.Tap(Screen<SuccForm>()->nextLevelBtn.Get());
    EXPECT_FALSE(IsOpen<SuccForm>());
    EXPECT_FALSE(IsOpen<GameForm>());
    EXPECT_TRUE(IsOpen<MenuForm>());
    EXPECT_FALSE(MRecUp()) << "the MREC goes with the success screen";
    ASSERT_EQ(Count("level_loaded"), loads + 1);
    EXPECT_EQ(EventsNamed("level_loaded").back()["id"], 2) << "the second normal row";
    EXPECT_EQ(LastLoadedIndex(), 1);
    EXPECT_EQ(Screen<MenuForm>()->textLevel->GetText(), "Level 2");
    EXPECT_TRUE(Screen<MenuForm>()->tutorialGO->ActiveSelf());
    EXPECT_NEAR(game.GetPlayer()->transform()->Position().z, 0.0f, 0.5f) << "the new runner stands at the start";
}
