// Glass bridge, trampolines and treadmills through real physics steps.

#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "game/props/glass_bridge.h"
#include "game/props/glass_bridge_piece.h"
#include "game/props/single_log_bridge.h"
#include "game/props/trampoline.h"
#include "game/props/treadmill.h"
#include "game/screens/game_form.h"
#include "tests/game/props/prop_fixture.h"

namespace props_test {
namespace {

// ---- Glass bridge ----

class GlassBridgeTest : public PropFixture {
protected:
    /// A bridge along z with three panes (top at y = 0.2) at z = 2, 4, 6 and a trigger over it.
    void SetUp() override {
        // A fixed seed makes whatever the steps draw at random, and so the size of a pane's shift,
        // repeat on every run.
        engine::Random::InitState(7);
        MakeProp<GlassBridge>({0.0f, 1.0f, 4.0f}, {3.0f, 2.0f, 7.0f}, false, "GlassBridge");
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* pane = Create("Pane" + std::to_string(i));
            pane->SetLayer(engine::Layers::NameToLayer("Piece"));
            pane->transform()->SetPosition({0.0f, 0.15f, 2.0f + 2.0f * static_cast<float>(i)});
            // The panes are 1.8 long at a spacing of 2, so they leave gaps of 0.2; the middle one
            // spans z = 3.1 to 4.9.
            pane->AddComponent<engine::BoxCollider>()->SetSize({2.0f, 0.1f, 1.8f});
            panes[i] = pane->AddComponent<GlassBridgePiece>();
        }
        // She starts short of the trigger, which begins at z = 4 - 3.5 = 0.5, so a test decides
        // when she enters it.
        runner = MakeRunner({0.0f, 1.0f, -2.0f});
        Step(2);
    }
    // Signed offset from the rest height set in SetUp: negative when the pane has sunk, positive
    // when it has risen.
    float Drop(int i) const { return panes[i]->transform()->Position().y - 0.15f; }

    GlassBridgePiece* panes[3] = {};
    Player* runner = nullptr;
};

// Pins the limit from below: exactly 30 still counts as light, while the next test shows that
// 30.01 does not.
TEST_F(GlassBridgeTest, RunnerOfEnergy30LeavesEveryPaneWhereItIs) {
    runner->InitEnergy(30.0f);
    for (float z : {2.0f, 4.0f, 6.0f, 8.0f}) {
        MoveTo(*runner, {0.0f, 1.0f, z}, 6);
    }
    for (auto* pane : panes) {
        EXPECT_FALSE(pane->isAnimed);
        EXPECT_FLOAT_EQ(pane->transform()->Position().y, 0.15f);
    }
}

TEST_F(GlassBridgeTest, HeavierRunnerShiftsThePaneUnderHerOnceAndOnlyThatOne) {
    ASSERT_EQ(engine::Layers::NameToLayer("Piece") >= 0, true);
    runner->InitEnergy(30.01f);
    MoveTo(*runner, {0.0f, 1.0f, 4.0f}, 12);
    EXPECT_TRUE(panes[1]->isAnimed);
    EXPECT_FALSE(panes[0]->isAnimed);
    EXPECT_FALSE(panes[2]->isAnimed);
    const float drop = Drop(1);
    // The 1e-6 absorbs the rounding left by subtracting 0.15 from a float position.
    EXPECT_LE(std::abs(drop), 0.05f + 1e-6f);
    // A shift of zero would satisfy the upper bound and still set isAnimed, so real movement is
    // checked separately.
    EXPECT_GT(std::abs(drop), 0.0f);

    // Standing on it longer, stepping off and back: the pane stays where it went.
    Step(20);
    MoveTo(*runner, {0.0f, 1.0f, 10.0f}, 4);
    MoveTo(*runner, {0.0f, 1.0f, 4.0f}, 12);
    EXPECT_FLOAT_EQ(Drop(1), drop);
}

TEST_F(GlassBridgeTest, KeepsWatchingAfterTheRunnerHasLeftTheBridge) {
    MoveTo(*runner, {0.0f, 1.0f, 2.0f}, 4);
    MoveTo(*runner, {0.0f, 1.0f, 12.0f}, 4); // off the bridge's volume
    runner->InitEnergy(80.0f);
    // Carried back over a pane without entering the volume again: her weight still counts.
    panes[2]->transform()->SetPosition({0.0f, 0.15f, 12.0f});
    // Keeps the pane's stored height in step with the position just assigned. The pane is brought
    // to the runner at z = 12, beyond the volume's end at 7.5, so no new trigger entry can explain
    // the shift.
    panes[2]->originY = 0.15f;
    Step(6);
    EXPECT_TRUE(panes[2]->isAnimed);
}

// ---- Trampoline ----

class TrampolineTest : public PropFixture {
protected:
    void SetUp() override {
        engine::GameObject* ground = Create("Ground");
        // The box is 1 high, so its top lies at y = 0, and a runner standing on it has her origin
        // at about 0.9.
        ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        auto* box = ground->AddComponent<engine::BoxCollider>();
        box->SetSize({10.0f, 1.0f, 40.0f});
        box->SetFriction(0.0f);
        runner = MakeRunner({0.0f, 0.9f, -3.0f});
        runner->Body()->SetUseGravity(true);
        // With friction off on both colliders, contact with the ground does not eat into the
        // sideways and forward speeds the launch tests compare.
        runner->colliderPlayer->SetFriction(0.0f);
        Step(10);
    }
    Player* runner = nullptr;
};

TEST_F(TrampolineTest, LaunchThrowsTheRunnerShortAndLowUnderTheStrongGravity) {
    auto* tramp = MakeProp<Trampoline>({0.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 1.0f});
    runner->moveDir = {1.0f, 0.0f, 0.0f};
    MoveTo(*runner, {0.0f, 0.9f, 0.0f}, 0);
    // One step is enough to register the contact, and the velocity is read before the new gravity
    // acts on it: a further step would already take 100 * 0.02 = 2 off the upward 5.
    StepPhysics(1);
    EXPECT_TRUE(tramp->isEnter);
    EXPECT_EQ(engine::Physics::Gravity(), engine::Vec3(0.0f, -100.0f, 0.0f));
    // Velocity zeroed, then changed by (moveDir.x + 0, 5, 4).
    EXPECT_NEAR(runner->Body()->Velocity().x, 1.0f, 1e-4f);
    EXPECT_NEAR(runner->Body()->Velocity().y, 5.0f, 1e-4f);
    EXPECT_NEAR(runner->Body()->Velocity().z, 4.0f, 1e-4f);

    // Flight: up 5 under 100 lasts 0.1 s, so she lands about 0.4 ahead, never higher than 0.125.
    float peak = 0.0f;
    // Negative means not landed yet. She is thrown towards +z from z = 0, so a real landing is
    // positive; if none comes within 30 steps, the -1 fails the distance check below.
    float landedZ = -1.0f;
    for (int i = 0; i < 30 && landedZ < 0.0f; ++i) {
        StepPhysics(1);
        const engine::Vec3 p = runner->transform()->Position();
        peak = std::max(peak, p.y - 0.9f);
        // Landed means back within 0.01 of standing height and no longer falling. On the way up
        // and at the top the height test rejects her, on the way down the speed test does.
        if (i > 0 && runner->Body()->Velocity().y > -0.5f && p.y <= 0.91f) {
            landedZ = p.z;
        }
    }
    // The ideal peak is 5 * 5 / (2 * 100) = 0.125, but heights are sampled every 0.02 s, so the
    // bounds leave room on both sides.
    EXPECT_GT(peak, 0.05f);
    EXPECT_LT(peak, 0.14f);
    // She covers 4 * 0.02 = 0.08 per step, so the window around 0.4 allows for a landing noticed a
    // few steps early or late.
    EXPECT_GT(landedZ, 0.3f);
    EXPECT_LT(landedZ, 0.6f);
}

TEST_F(TrampolineTest, UsedTrampolineAndLandingZoneLeaveVelocityAndGravityAlone) {
    auto* landing = MakeProp<Trampoline>({0.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 1.0f}, false, "Landing");
    // With exit set, the trampoline still records the contact in isEnter but launches nobody.
    landing->exit = true;
    MoveTo(*runner, {0.0f, 0.9f, 0.0f}, 0);
    StepPhysics(2);
    EXPECT_TRUE(landing->isEnter);
    EXPECT_EQ(engine::Physics::Gravity(), engine::Vec3(0.0f, -9.81f, 0.0f));

    auto* used = MakeProp<Trampoline>({0.0f, 0.5f, 5.0f}, {2.0f, 1.0f, 1.0f}, false, "Used");
    // Presetting isEnter makes this one count as already used before she touches it.
    used->isEnter = true;
    MoveTo(*runner, {0.0f, 0.9f, 5.0f}, 0);
    StepPhysics(2);
    EXPECT_EQ(engine::Physics::Gravity(), engine::Vec3(0.0f, -9.81f, 0.0f));
    // One step of normal gravity may show up as 9.81 * 0.02 = 0.2, well under the 5 of a launch.
    EXPECT_NEAR(runner->Body()->Velocity().y, 0.0f, 0.3f);
}

TEST_F(TrampolineTest, GravityOfALaunchHoldsForTheLevelAndIsPutBackWhenTheLevelGoes) {
    engine::GameObject* level = Create("Level");
    auto* first = MakeProp<Trampoline>({0.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 1.0f}, false, "First");
    auto* second = MakeProp<Trampoline>({0.0f, 0.5f, 6.0f}, {2.0f, 1.0f, 1.0f}, false, "Second");
    // The launch gravity follows speed; a value other than the first trampoline's 100 shows which
    // of the two set it.
    second->speed = 60.0f;
    first->transform()->SetParent(level->transform());
    second->transform()->SetParent(level->transform());
    MoveTo(*runner, {0.0f, 0.9f, 0.0f}, 0);
    StepPhysics(1);
    // Half a second far outlasts the 0.1 s flight, so the strong gravity is shown to stay on after
    // she has landed.
    StepSeconds(0.5f);
    EXPECT_EQ(engine::Physics::Gravity(), engine::Vec3(0.0f, -100.0f, 0.0f));
    MoveTo(*runner, {0.0f, 0.9f, 6.0f}, 0);
    StepPhysics(1);
    EXPECT_EQ(engine::Physics::Gravity(), engine::Vec3(0.0f, -60.0f, 0.0f));

    // Both trampolines go with their parent. The gravity must return to the value from before the
    // first launch, not to the -100 the second one found, and it must do so without another step.
    engine::Destroy(level);
    EXPECT_EQ(engine::Physics::Gravity(), engine::Vec3(0.0f, -9.81f, 0.0f));
}

// ---- Treadmill ----

using TreadmillTest = PropFixture;

TEST_F(TreadmillTest, DrainsOnEvery13thStepPushesBackAndCarriesItsTimerOverBetweenVisits) {
    auto* belt = MakeProp<Treadmill>({0.0f, 1.0f, 5.0f}, {2.0f, 2.0f, 8.0f});
    Player* runner = MakeRunner();
    runner->InitEnergy(50.0f);
    runner->transform()->SetPosition({0.0f, 1.0f, 5.0f});
    StepPhysics(1); // the entry
    // The entry step adds nothing to the timer, so twelve more give 12 * 0.02 = 0.24, just short
    // of the 0.25 tick.
    StepPhysics(12);
    EXPECT_NEAR(belt->DotTimer, 0.24f, 1e-4f);
    EXPECT_FLOAT_EQ(runner->GetEnergy(), 50.0f);
    // Pushed back along her own forward axis at 0.4 x 15 per second: 0.12 per step.
    EXPECT_NEAR(runner->transform()->Position().z, 5.0f - 12 * 0.12f, 0.01f);
    StepPhysics(1); // 0.26 >= 0.25: a tick, the overshoot is dropped
    EXPECT_FLOAT_EQ(belt->DotTimer, 0.0f);
    EXPECT_FLOAT_EQ(runner->GetEnergy(), 48.0f);
    // Back to the middle, undoing the push of 13 * 0.12 = 1.56. She stays inside the belt, so the
    // timer simply runs on from 0.
    runner->transform()->SetPosition({0.0f, 1.0f, 5.0f});
    StepPhysics(5);
    EXPECT_NEAR(belt->DotTimer, 0.10f, 1e-4f);

    MoveTo(*runner, {0.0f, 1.0f, 30.0f}, 0); // a jump away, not a swept move through the belt
    StepPhysics(3);
    EXPECT_NEAR(belt->DotTimer, 0.10f, 1e-4f);
    MoveTo(*runner, {0.0f, 1.0f, 5.0f}, 0);
    // One step for the new entry, then seven that count: 0.10 + 7 * 0.02 = 0.24. A timer restarted
    // by the visit would show 0.14.
    StepPhysics(1 + 7);
    EXPECT_NEAR(belt->DotTimer, 0.24f, 1e-4f);
    StepPhysics(1);
    EXPECT_FLOAT_EQ(belt->DotTimer, 0.0f); // 0.10 + 8 * 0.02 would be 0.26: ticked on the 8th
    EXPECT_FLOAT_EQ(runner->GetEnergy(), 46.0f);
}

// ---- Single-log bridge ----

class SingleLogBridgeTest : public PropFixture {
protected:
    void SetUp() override {
        // A log along z at x = 0.6 over a gap, its top at y = 0, and the bridge's volume over it.
        engine::GameObject* log = Create("Log");
        log->transform()->SetPosition({0.6f, -0.22f, 6.0f});
        log->AddComponent<engine::BoxCollider>()->SetSize({0.44f, 0.44f, 8.0f});
        bridge = MakeProp<SingleLogBridge>({0.6f, 1.0f, 6.0f}, {1.0f, 2.0f, 6.0f}, false, "LogBridge");
        StartProgressStore();
        MakeIdleGameCtr();
        RegisterScreen<GameForm>();
        // She starts beside the log and ahead of the volume, which begins at z = 3. No step runs
        // after gravity is switched on, so she has not begun to fall when a test moves her.
        runner = MakeRunner({0.0f, 0.92f, 1.0f});
        runner->Body()->SetUseGravity(true);
    }
    SingleLogBridge* bridge = nullptr;
    Player* runner = nullptr;
};

TEST_F(SingleLogBridgeTest, HoldsTheRunnerOnTheLogAndShowsTheGameScreenAgain) {
    // x = 0.2 is inside the volume (0.1 to 1.1) but beside the log, whose edge is at 0.38, so
    // reaching 0.6 proves she was pulled onto its line.
    MoveTo(*runner, {0.2f, 0.92f, 3.5f}, 0);
    StepPhysics(3);
    EXPECT_EQ(bridge->player.Get(), runner);
    EXPECT_TRUE(IsScreenOpen<GameForm>());
    EXPECT_NEAR(runner->transform()->Position().x, 0.6f, 1e-4f);
    // Steered off to the side, she is put back on the log's line at the next step, and creeps on.
    const float z = runner->transform()->Position().z;
    // This is 0.58 past the log's far edge at 0.82, with nothing below her; the height check at
    // the end shows that she was caught.
    runner->transform()->SetPosition({1.4f, 0.92f, z});
    StepPhysics(2);
    EXPECT_NEAR(runner->transform()->Position().x, 0.6f, 1e-4f);
    EXPECT_GT(runner->transform()->Position().z, z);
    EXPECT_GT(runner->transform()->Position().y, 0.5f);
}

TEST_F(SingleLogBridgeTest, RunnerWhoLostHerBalanceIsNoLongerHeldAndFallsOff) {
    MoveTo(*runner, {0.6f, 0.92f, 3.5f}, 0);
    StepPhysics(3);
    runner->isSingleLogBridgeDied = true; // the balance gauge tipped over
    const float z = runner->transform()->Position().z;
    runner->transform()->SetPosition({1.4f, 0.92f, z});
    // Free fall for 0.6 s covers about 9.81 * 0.36 / 2 = 1.8, taking her from 0.92 to roughly
    // -0.85, clear of the -0.5 limit.
    StepSeconds(0.6f);
    // An unchanged x shows that the bridge no longer pulls her back to 0.6.
    EXPECT_NEAR(runner->transform()->Position().x, 1.4f, 0.01f);
    EXPECT_LT(runner->transform()->Position().y, -0.5f);
}

} // namespace
} // namespace props_test
