#include <fstream>

#include <gtest/gtest.h>

#include "engine/ui/grid_view.h"
#include "engine/ui/image.h"
#include "game/flow/game_ctr.h"
#include "game/runner/player.h"
#include "game/screens/game_form.h"
#include "game/screens/menu_form.h"
#include "game/screens/message_form.h"
#include "game/screens/skin_form.h"
#include "tests/game/screens/screens_fixture.h"

using namespace screens_test;

namespace {

class ScreenFlowsTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        RegisterScreens();
        sdk->Init();
        StepSeconds(1.0f); // the first interstitial and rewarded ads load
    }
    std::string Analytics() const {
        std::ifstream in(dataFolder.Path() / "analytics.jsonl");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static const std::string& TextOf(const engine::Ref<engine::Text>& t) { return t->GetText(); }
    MessageForm* Toast() { return ui->Get<MessageForm>(false); }
};

} // namespace

// A level load captions the menu ("Level N" or "Challenge N") and shows the start hint; the
// start button closes the menu and opens the in-game screen with the same caption, which logs
// the level start.
TEST_F(ScreenFlowsTest, LevelLoadsCaptionTheMenuAndStartOpensTheGameScreen) {
    MenuForm* menu = ui->Get<MenuForm>();
    Step();
    struct Case {
        int mode, index;
        const char* caption;
        const char* logged;
    } cases[] = {{0, 0, "Level 1", "Common_1"},
                 {1, 2, "Challenge 3", "Challenge_3"},
                 // The counter's largest value has a number too (no overflow to a negative one).
                 {0, 2147483647, "Level 2147483648", "Common_2147483648"},
                 // A damaged, negative counter plays the first level, and says so.
                 {0, -5, "Level 1", "Common_1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ui->Get<MenuForm>();
        menu->tutorialGO->SetActive(false);
        GameCtr::Instance().onLoadLevel.Raise(c.mode, c.index);
        Step();
        EXPECT_EQ(TextOf(menu->textLevel), c.caption);
        EXPECT_TRUE(menu->tutorialGO->ActiveSelf());
        Tap(menu->startBtn.Get());
        Step();
        EXPECT_FALSE(menu->root->ActiveSelf());
        GameForm* game = ui->Get<GameForm>(false);
        EXPECT_TRUE(game->root->ActiveSelf());
        EXPECT_EQ(TextOf(game->textLevel), c.caption);
        EXPECT_NE(Analytics().find(std::string("\"level\":\"") + c.logged + "\""), std::string::npos);
        ui->Close<GameForm>();
        Step();
    }
}

// The energy bar follows the runner the controller holds when the screen is shown: after a level
// change only the new runner moves it, and each change moves it once (to v / max in 0.3 s).
TEST_F(ScreenFlowsTest, TheEnergyBarFollowsTheCurrentRunner) {
    GameCtr& game = GameCtr::Instance();
    auto runner = [&] { return Create("Runner")->AddComponent<Player>(); };
    Player* first = runner();
    game.player = first;
    GameForm* form = ui->Get<GameForm>();
    Step();
    first->onEnergyChanged.Raise(50.0f, 100.0f, false);
    StepSeconds(0.4f);
    EXPECT_NEAR(form->progressBar->FillAmount(), 0.5f, 1e-3f);

    Player* second = runner(); // the next level's runner
    game.player = second;
    ui->Get<GameForm>();
    EXPECT_EQ(form->progressBar->FillAmount(), 0.0f) << "showing empties the bar at once";
    first->onEnergyChanged.Raise(90.0f, 100.0f, false);
    StepSeconds(0.4f);
    EXPECT_EQ(form->progressBar->FillAmount(), 0.0f) << "the old runner no longer moves the bar";
    ui->Get<GameForm>(); // shown again for the same runner: still one subscription
    second->onEnergyChanged.Raise(100.0f, 100.0f, true);
    StepSeconds(0.15f);
    EXPECT_NEAR(form->progressBar->FillAmount(), 0.5f, 0.05f) << "halfway after half the tween";
    StepSeconds(0.2f);
    EXPECT_NEAR(form->progressBar->FillAmount(), 1.0f, 1e-3f);
    EXPECT_TRUE(form->fireOn->ActiveSelf());
    EXPECT_FALSE(form->fireOff->ActiveSelf());
    EXPECT_EQ(second->onEnergyChanged.Count(), 1);
}

// The toast shows for two seconds; a second request meanwhile neither changes its text nor makes
// it last longer.
TEST_F(ScreenFlowsTest, TheToastShowsTwoSecondsAndIgnoresASecondRequest) {
    engine::Settings::Set("reachability", "none");
    MessageForm::ShowRewardAdFailure();
    Step();
    MessageForm* toast = Toast();
    EXPECT_TRUE(toast->center->ActiveInHierarchy());
    EXPECT_EQ(TextOf(toast->txt), "Internet connection lost! Please try again later.");
    StepSeconds(1.0f);
    engine::Settings::Set("reachability", "lan");
    MessageForm::ShowRewardAdFailure();
    EXPECT_EQ(TextOf(toast->txt), "Internet connection lost! Please try again later.");
    StepSeconds(0.9f);
    EXPECT_TRUE(toast->center->ActiveInHierarchy());
    StepSeconds(0.2f);
    EXPECT_FALSE(toast->center->ActiveInHierarchy()) << "gone 2 s after the first request";
    MessageForm::ShowRewardAdFailure();
    Step();
    EXPECT_EQ(TextOf(toast->txt), "Ads are not ready! Please try again later.");
}
