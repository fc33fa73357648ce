// Unlocking skins and challenge levels with a rewarded ad, in the real game: the menu's buttons
// open the lists, the items' FREE buttons play the ad, and the outcome shows on the items, in the
// progress record and on the menu's red dots.

#include <gtest/gtest.h>

#include "engine/platform/ad_mediation.h"
#include "game/data/player_data_ctr.h"
#include "game/screens/challenge_form.h"
#include "game/screens/menu_form.h"
#include "game/screens/message_form.h"
#include "game/screens/skin_form.h"
#include "tests/game/screens/game_screens_fixture.h"

using namespace screens_test;

namespace {

class RewardedUnlockTest : public GameScreensFixture {
protected:
    bool ToastUp() { return Screen<MessageForm>()->center->ActiveInHierarchy(); }
    const std::string& ToastText() { return Screen<MessageForm>()->txt->GetText(); }
    /// Waits until the rewarded ad on screen has played and closed by itself.
    void WatchTheAd() {
        ASSERT_TRUE(engine::AdMediation::Current().Overlay().visible) << "a rewarded ad is on screen";
        StepSeconds(2.5f);
        EXPECT_FALSE(engine::AdMediation::Current().Overlay().visible);
    }
    const ChallengeLevelData& FirstChallenge() { return (*PlayerDataCtr::PlayerData()->ChallengeLevels)[0]; }
};

} // namespace

// A locked skin's FREE button plays a rewarded ad; once it has paid out the skin is owned, the item
// shows its use button and the unlock event lights the menu's skin dot. The use button then puts
// the skin on and closes the skin screen; the items refresh through the skin-change event.
TEST_F(RewardedUnlockTest, ARewardedAdUnlocksASkinWhichIsThenWorn) {
    Start();
    StepSeconds(1.0f); // the first rewarded ad loads
    MenuForm* menu = Screen<MenuForm>();
    finger.Tap(menu->skinBtn.Get());
    ASSERT_TRUE(IsOpen<SkinForm>());
    EXPECT_FALSE(menu->skinRedPointGO->ActiveSelf()) << "opening the skins clears their dot";
    SkinForm* skins = Screen<SkinForm>();
    SkinItem* worn = Shown<SkinItem>(*skins->gridView, 0);
    SkinItem* item = Shown<SkinItem>(*skins->gridView, 1);
    ASSERT_TRUE(worn && item);
    const int id = item->ID();
    ASSERT_FALSE(PlayerDataCtr::Instance().IsSkinUnlocked(id));
    EXPECT_TRUE(Visible(item->lockBtn));
    EXPECT_FALSE(Visible(item->useBtn));

    finger.Tap(item->lockBtn.Get());
    EXPECT_FALSE(PlayerDataCtr::Instance().IsSkinUnlocked(id)) << "nothing before the ad has played";
    WatchTheAd();
    EXPECT_TRUE(PlayerDataCtr::Instance().IsSkinUnlocked(id));
    EXPECT_FALSE(Visible(item->lockBtn));
    EXPECT_TRUE(Visible(item->useBtn));
    EXPECT_TRUE(menu->skinRedPointGO->ActiveSelf());
    EXPECT_FALSE(ToastUp());

    finger.Tap(item->useBtn.Get());
    EXPECT_EQ(PlayerDataCtr::PlayerData()->SkinID, id);
    EXPECT_FALSE(IsOpen<SkinForm>()) << "putting a skin on closes the skin screen";
    EXPECT_TRUE(item->inUseGO->ActiveSelf()) << "the worn skin's item is marked";
    EXPECT_FALSE(worn->inUseGO->ActiveSelf()) << "the skin taken off is not";
    EXPECT_EQ(EventsNamed("save_written").back()["skin"], id);
}

// A rewarded unlock that does not pay out leaves the item locked and shows the ad-failure toast:
// with no ad loaded it reads "Ads are not ready!", once per tap (the failed background reloads
// after it make no second toast). With an ad loaded the challenge level is unlocked: its item
// shows the play button and its caption, and the unlock event lights the menu's challenge dot.
TEST_F(RewardedUnlockTest, AChallengeLevelUnlocksOnlyWhenTheAdPaysOut) {
    engine::Settings::Set("ads_sim_fill_rate", "0"); // no ad loads
    Start();
    StepSeconds(1.0f);
    MenuForm* menu = Screen<MenuForm>();
    finger.Tap(menu->challengeBtn.Get());
    ASSERT_TRUE(IsOpen<ChallengeForm>());
    ChallengeItem* item = Shown<ChallengeItem>(*Screen<ChallengeForm>()->gridView, 0);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(Visible(item->lockBtn));
    EXPECT_EQ(item->lockTxt->GetText(), "Rach\nLevel 3");

    finger.Tap(item->lockBtn.Get());
    EXPECT_TRUE(ToastUp());
    EXPECT_EQ(ToastText(), "Ads are not ready! Please try again later.");
    StepSeconds(2.1f);
    EXPECT_FALSE(ToastUp()) << "the toast is gone after two seconds";
    StepSeconds(10.0f); // background reloads keep failing
    EXPECT_FALSE(ToastUp()) << "one failed request makes one toast";
    EXPECT_FALSE(FirstChallenge().IsUnlocked);
    EXPECT_TRUE(Visible(item->lockBtn));
    EXPECT_FALSE(menu->challengeRedPointGO->ActiveSelf());

    engine::AdSimulationOptions fill = engine::AdMediation::Current().Simulation();
    fill.fillRate = 1.0f;
    engine::AdMediation::Current().SetSimulation(fill);
    const std::string unit = engine::Settings::GetString("ads_rewarded_unit");
    ASSERT_TRUE(StepUntil([&] { return engine::AdMediation::Current().IsRewardedAdReady(unit); }, 70.0f))
        << "a background reload finds an ad";
    finger.Tap(item->lockBtn.Get());
    WatchTheAd();
    EXPECT_TRUE(FirstChallenge().IsUnlocked);
    EXPECT_TRUE(Visible(item->playBtn));
    EXPECT_FALSE(Visible(item->lockBtn));
    EXPECT_EQ(item->levelTxt->GetText(), "Challenge 1");
    EXPECT_TRUE(menu->challengeRedPointGO->ActiveSelf());
    EXPECT_FALSE(ToastUp());
}
