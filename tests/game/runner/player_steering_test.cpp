// Hold to run, drag to steer: what the pointer does to the runner frame by frame.

#include <cmath>

#include "tests/game/runner/runner_fixture.h"

using namespace runner_test;

namespace {

class SteeringTest : public RunnerFixture {};

TEST_F(SteeringTest, RunsOnlyWhileHeldAndBlendsTheWalkByBodyFullness) {
    StepSeconds(0.2f); // settle on the track
    const Vec3 start = Pos();
    StepSeconds(0.5f);
    EXPECT_NEAR(Pos().z, start.z, 0.01f) << "no pointer, no running";
    EXPECT_FALSE(player->IsMoving());
    EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), -1.0f);

    Press(0.0f); // where the reference point starts, so no side step
    StepSeconds(1.0f);
    EXPECT_NEAR(Pos().z - start.z, 15.0f, 0.3f) << "moveSpeed 15 per second";
    EXPECT_NEAR(Pos().x, 0.0f, 1e-4f);
    EXPECT_TRUE(player->IsMoving());
    EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), 0.1f) << "a Body weight of 0 walks as 0.1, not 0";

    player->InitEnergy(70.0f);
    Step();
    EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), 0.7f);
    EXPECT_FLOAT_EQ(animator->GetFloat("IdleBlend"), 0.7f);

    Release();
    Step();
    const float stopped = Pos().z;
    StepSeconds(0.5f);
    EXPECT_NEAR(Pos().z, stopped, 0.01f);
    EXPECT_FALSE(player->IsMoving());
    EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), -1.0f);
}

TEST_F(SteeringTest, PressOnTheInterfaceNeitherMovesNorTurnsHer) {
    Element("button", {540.0f, 400.0f}, {400.0f, 200.0f});
    StepSeconds(0.2f);
    const Vec3 start = Pos();
    float x = 540.0f;
    Press(x);
    Drag(x, 5.0f, 30); // stays over the button
    EXPECT_NEAR(Pos().z, start.z, 0.01f);
    EXPECT_NEAR(Pos().x, start.x, 0.01f);
    EXPECT_NEAR(Yaw(), 0.0f, 1e-3f);
    EXPECT_FALSE(player->IsMoving());
}

TEST_F(SteeringTest, AReleaseOverTheInterfaceOrWhileSteeringIsOffIsNotSeen) {
    Element("button", {100.0f, 1800.0f}, {200.0f, 200.0f});
    Press(540.0f);
    Step(5);
    ASSERT_TRUE(player->IsMoving());
    MoveTo(100.0f, 1800.0f);
    Step();
    Release();
    Step(3);
    EXPECT_TRUE(player->IsMoving()) << "the release over the button was not seen";

    // Back on the track: a press and release is seen again.
    Press(540.0f);
    Step();
    Release();
    Step();
    EXPECT_FALSE(player->IsMoving());

    Press(540.0f);
    Step();
    player->SetIsCanMove(false);
    EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), -1.0f) << "writing IsCanMove false stops her at once";
    Release();
    Step();
    EXPECT_TRUE(player->IsMoving());
    player->SetIsCanMove(true);
    Step();
    EXPECT_TRUE(player->IsMoving()) << "the release happened while steering was off";
}

TEST_F(SteeringTest, FirstFrameOfANewTouchComparesWithTheLastReleasePoint) {
    std::vector<Vec3> events;
    player->onSwipDirChanged.Subscribe([&events](Vec3 d) { events.push_back(d); });
    // Before the first touch the reference point is zero: a touch anywhere right of it is one
    // frame of a full step to the right.
    Press(500.0f);
    Step();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_GT(player->swipDir.x, 0.0f);
    const float fullStep = player->swipeSpeed / 60.0f; // right x 1 x swipeSpeed x dt
    EXPECT_NEAR(player->swipDir.x, 0.5f * fullStep, 1e-5f) << "eased half way";
    Step();
    EXPECT_EQ(events.size(), 1u) << "a resting finger raises nothing";
    Release();
    Step();

    // The next touch lands left of the release point: one full step to the left.
    Press(300.0f);
    Step();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_LT(events.back().x, 0.0f);
    EXPECT_NEAR(events.back().x, -0.5f * fullStep, 1e-3f);
}

TEST_F(SteeringTest, DragTurnsHerAndAStillFingerSnapsTheSideStepToZero) {
    StepSeconds(0.2f);
    float x = 540.0f;
    Press(x);
    Step();
    Drag(x, 3.0f, 10);
    EXPECT_GT(player->swipDir.x, 0.0f);
    EXPECT_GT(Pos().x, 0.1f);
    const float turned = Yaw();
    EXPECT_GT(turned, 3.0f) << "a drag to the right turns her to the right";
    EXPECT_LE(turned, 40.0f);

    Step(); // the finger rests
    EXPECT_EQ(player->swipDir, Vec3(0.0f)) << "snapped at once, no easing";
    const float sideAfterRest = Pos().x;
    StepSeconds(1.0f);
    EXPECT_LT(Yaw(), turned) << "turning back toward straight ahead";
    EXPECT_GT(Yaw(), 0.0f);
    EXPECT_GT(Pos().x, sideAfterRest) << "she still runs along her turned forward axis";

    // A slow drag under a pixel per frame gives a fraction of a step.
    player->swipDir = Vec3(0.0f);
    x += 0.5f;
    MoveTo(x);
    Step();
    EXPECT_NEAR(player->swipDir.x, 0.5f * 0.5f * player->swipeSpeed / 60.0f * player->transform()->Right().x, 1e-5f);
}

TEST_F(SteeringTest, SheIsKeptInsideTheLateralBand) {
    StepSeconds(0.2f);
    float x = 540.0f;
    Press(x);
    Drag(x, 10.0f, 90);
    EXPECT_LE(Pos().x, player->xLimitMax + 1e-4f);
    EXPECT_NEAR(Pos().x, player->xLimitMax, 1e-3f);
    Drag(x, -10.0f, 150);
    EXPECT_NEAR(Pos().x, player->xLimitMin, 1e-3f);
    EXPECT_GT(Pos().y, -0.05f) << "still on the track";
}

TEST_F(SteeringTest, OnATrampolineTheDragShiftsHerSidewaysOnly) {
    StepSeconds(0.2f);
    player->EnterTrampoline();
    const Vec3 start = Pos();
    float x = 540.0f;
    Press(x);
    Step();
    Drag(x, 4.0f, 20);
    EXPECT_EQ(player->MoveDir(), player->swipDir) << "no forward step";
    EXPECT_LE(Pos().z, start.z + 0.01f);
    EXPECT_GT(Pos().x, start.x + 0.1f);
}

TEST_F(SteeringTest, WithBlendingOffNeitherBlendIsWrittenButMoveAnimStillIs) {
    player->isCanBlend = false;
    animator->SetFloat("Blend", 0.3f);
    animator->SetFloat("IdleBlend", 0.3f);
    player->InitEnergy(90.0f);
    Press(540.0f);
    Step(5);
    Release();
    Step(2);
    EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), 0.3f);
    EXPECT_FLOAT_EQ(animator->GetFloat("IdleBlend"), 0.3f);
    player->MoveAnim();
    EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), 0.5f);
}

} // namespace
