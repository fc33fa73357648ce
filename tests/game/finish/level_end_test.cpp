// The finish through a real trigger crossing: the walk, the camera's finish shot, the record of
// the level (once), the dance and the success screen three seconds after the walk.

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "game/camera/game_camera.h"
#include "game/data/player_data_ctr.h"
#include "game/finish/level_end.h"
#include "game/flow/game_ctr.h"
#include "game/flow/level.h"
#include "game/screens/lose_form.h"
#include "game/screens/succ_form.h"
#include "tests/game/props/prop_fixture.h"

namespace {

using props_test::PropFixture;

class LevelEndTest : public PropFixture {
protected:
    void SetUp() override {
        StartProgressStore();
        game = MakeIdleGameCtr();
        engine::GameObject* levelGo = Create("Level");
        level = levelGo->AddComponent<Level>();
        game->currentLevel = level;

        engine::GameObject* cam = Create("MainCamera");
        cam->AddComponent<GameCamera>();
        RegisterScreen<SuccForm>();
        RegisterScreen<LoseForm>();

        finish = MakeProp<LevelEnd>({0.0f, 1.0f, 20.0f}, {4.0f, 2.0f, 1.0f}, false, "Finish");
        engine::GameObject* spot = Create("DanceSpot");
        spot->transform()->SetPosition({1.0f, 1.0f, 23.0f});
        finish->playerMovePoint = spot->transform();
        engine::GameObject* shot = Create("CameraPoint");
        shot->transform()->SetPosition({3.0f, 4.0f, 17.0f});
        shot->transform()->SetEulerAngles({20.0f, -30.0f, 0.0f});
        finish->cameraPoint = shot->transform();

        runner = MakeRunner({0.0f, 1.0f, 15.0f});
        Step(2);
    }
    int LevelIndex() const { return PlayerDataCtr::PlayerData()->LevelIndex; }
    /// Crosses the line and runs the frame that reports it.
    void Cross() { MoveTo(*runner, {0.0f, 1.0f, 20.0f}, 1); }

    GameCtr* game = nullptr;
    Level* level = nullptr;
    LevelEnd* finish = nullptr;
    Player* runner = nullptr;
};

TEST_F(LevelEndTest, NormalLevelWalkShotRecordDanceAndSuccessScreenInTheirOrder) {
    level->configData.Mode = 0;
    const int before = LevelIndex();
    Cross();
    EXPECT_FALSE(runner->IsCanMove());
    EXPECT_TRUE(finish->IsFinished());
    engine::Transform* cam = GameCamera::Instance().transform();

    StepSeconds(0.5f);
    // The camera has reached its shot; the runner is still on her way.
    EXPECT_NEAR(glm::distance(cam->Position(), engine::Vec3(3.0f, 4.0f, 17.0f)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(cam->Rotation(), finish->cameraPoint->Rotation()), 1.0f, 1e-4f);
    EXPECT_GT(glm::distance(runner->transform()->Position(), engine::Vec3(1.0f, 1.0f, 23.0f)), 0.3f);
    EXPECT_EQ(LevelIndex(), before);

    StepSeconds(0.35f);
    EXPECT_NEAR(glm::distance(runner->transform()->Position(), engine::Vec3(1.0f, 1.0f, 23.0f)), 0.0f, 1e-3f);
    EXPECT_EQ(LevelIndex(), before + 1);
    ASSERT_EQ(levelEnds.size(), 1u);
    EXPECT_EQ(std::get<2>(levelEnds[0]), "StageSucc");

    StepSeconds(0.55f); // the turn to yaw 120 is done
    EXPECT_NEAR(runner->transform()->EulerAngles().y, 120.0f, 0.5f);

    StepSeconds(2.3f); // 3.7 s after the crossing, 2.9 s after the walk
    EXPECT_FALSE(IsScreenOpen<SuccForm>());
    StepSeconds(0.2f);
    EXPECT_TRUE(IsScreenOpen<SuccForm>());
}

TEST_F(LevelEndTest, CrossingAgainRecordsNothingMoreAndOpensNoSecondScreen) {
    level->configData.Mode = 0;
    const int before = LevelIndex();
    Cross();
    StepSeconds(0.1f);
    // Carried back out of the volume and in again during the walk and after it.
    MoveTo(*runner, {0.0f, 1.0f, 25.0f}, 2);
    Cross();
    StepSeconds(1.0f);
    MoveTo(*runner, {0.0f, 1.0f, 25.0f}, 2);
    Cross();
    StepSeconds(4.0f);
    EXPECT_EQ(LevelIndex(), before + 1);
    EXPECT_EQ(levelEnds.size(), 1u);
}

// A hazard after the finish (she is carried onto the dance stage) does not turn the won run into
// a lost one: no lose screen over the dance, no failure logged.
TEST_F(LevelEndTest, AHazardAfterTheFinishLeavesTheRunWon) {
    level->configData.Mode = 0;
    Cross();
    StepSeconds(0.5f);
    game->SetIsGameOver(true);
    StepSeconds(3.5f);
    EXPECT_FALSE(game->IsGameOver());
    EXPECT_FALSE(IsScreenOpen<LoseForm>());
    EXPECT_TRUE(IsScreenOpen<SuccForm>());
    ASSERT_EQ(levelEnds.size(), 1u);
    EXPECT_EQ(std::get<2>(levelEnds[0]), "StageSucc");
}

TEST_F(LevelEndTest, ChallengeLevelIsPassedAndTheNormalCounterStays) {
    LevelConfigData row;
    row.ID = 101;
    row.Mode = 1;
    level->Init(row);
    PlayerDataCtr::Instance().InitChallengeLevels(std::vector<LevelConfigData>{row});
    std::vector<int> passed;
    PlayerDataCtr::Instance().onPassedChallengeLevel.Subscribe([&](int id) { passed.push_back(id); });
    const int before = LevelIndex();
    Cross();
    StepSeconds(4.0f);
    EXPECT_EQ(passed, std::vector<int>{101});
    EXPECT_EQ(LevelIndex(), before);
    EXPECT_TRUE(IsScreenOpen<SuccForm>());
}

TEST_F(LevelEndTest, WithoutACurrentLevelNothingIsRecordedButTheScreenStillOpens) {
    game->currentLevel = nullptr;
    const int before = LevelIndex();
    Cross();
    StepSeconds(4.0f);
    EXPECT_EQ(LevelIndex(), before);
    EXPECT_TRUE(IsScreenOpen<SuccForm>());
}

TEST_F(LevelEndTest, FinishWithoutItsSpotOrShotSaysSoAndStillEndsTheRun) {
    level->configData.Mode = 0;
    finish->playerMovePoint = nullptr;
    finish->cameraPoint = nullptr;
    const int before = LevelIndex();
    Cross();
    EXPECT_TRUE(log.Contains("playerMovePoint is not set"));
    const engine::Vec3 crossedAt = runner->transform()->Position();
    StepSeconds(4.0f);
    EXPECT_NEAR(glm::distance(runner->transform()->Position(), crossedAt), 0.0f, 1e-3f);
    EXPECT_EQ(LevelIndex(), before + 1);
    EXPECT_TRUE(IsScreenOpen<SuccForm>());
}

} // namespace
