// What track props do to the runner: knock-backs, punches, the glass and balance bridges,
// treadmills, death and the reset between levels.

#include "game/props/prop.h"
#include "tests/game/runner/runner_fixture.h"

using namespace runner_test;

namespace {

/// Calls the runner's balance-bridge step every physics step, as the bridge prop does.
class BridgeStay : public engine::Behaviour {
    ENGINE_COMPONENT(BridgeStay)
    Player* player = nullptr;
    Prop* prop = nullptr;
    // Dereferences both pointers with no check, so a test has to set player and prop before it
    // runs the next step.
    void FixedUpdate() override { player->StaySingleLogBridge(*prop); }
};

// Every test here begins with the runner standing on the track and no pointer down, so whatever
// moves her afterwards comes from the prop call or from a press the test makes itself.
class InteractionTest : public RunnerFixture {
protected:
    void SetUp() override {
        RunnerFixture::SetUp();
        StepSeconds(0.2f); // settle on the track
    }
};

// The steps bracket the 1.1 s from both sides: control is still gone at 0.15 + 0.85 = 1.0 s and is
// back at 1.15 s.
TEST_F(InteractionTest, AKnockBackThrowsHerBackAndTakesControlFor1Point1Seconds) {
    int calls = 0;
    const float z = Pos().z;
    player->HitObstacle(3.0f, [&calls] { ++calls; });
    EXPECT_TRUE(animator->GetBool("Hit"));
    // The finger stays down for the whole test, so standing still can only come from the lost
    // control. Pressing at x 0, where the reference point starts, adds no side step.
    Press(0.0f);
    StepSeconds(0.15f);
    EXPECT_NEAR(Pos().z, z - 3.0f, 0.02f);
    EXPECT_FALSE(animator->GetBool("Hit"));
    EXPECT_EQ(calls, 1);
    StepSeconds(0.85f); // 1.0 s after the hit: still out of control, however the finger is held
    EXPECT_FALSE(player->IsCanMove());
    EXPECT_NEAR(Pos().z, z - 3.0f, 0.02f);
    StepSeconds(0.15f);
    EXPECT_TRUE(player->IsCanMove());
    EXPECT_TRUE(player->isCanBlend);
    // Ten frames at 15 units per second cover about 2.5 units, so the 0.5 asked for below leaves
    // room for the start.
    Step(10);
    EXPECT_GT(Pos().z, z - 3.0f + 0.5f) << "running again";
}

// The second hit comes at 0.5 s, so a lock counted from it would last until 1.6 s. Control is
// nevertheless back at 0.5 + 0.25 + 0.4 = 1.15 s, which shows that the first hit's timer is
// neither cancelled nor extended.
TEST_F(InteractionTest, TheFirstOfTwoHitsGivesControlBackAndPunchesGiveBlendingBackEarly) {
    const float z = Pos().z;
    player->HitObstacle(0.0f);
    StepSeconds(0.5f);
    EXPECT_NEAR(Pos().z, z, 0.01f) << "force 0 does not move her";
    player->HitObstacle(0.0f);
    engine::Task<> punch = player->PunchAss(-1.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("PunchAss"), -1.0f);
    StepSeconds(0.25f);
    EXPECT_TRUE(punch.IsCompleted());
    EXPECT_TRUE(player->isCanBlend) << "the punch's 200 ms end gives blending back";
    EXPECT_FLOAT_EQ(animator->GetFloat("PunchAss"), 0.0f);
    // At 0.75 s blending is back but steering is not: the punch ends only the blending part of the
    // lock.
    EXPECT_FALSE(player->IsCanMove());
    StepSeconds(0.4f); // 1.15 s after the first hit
    EXPECT_TRUE(player->IsCanMove());
}

TEST_F(InteractionTest, GlassBridgeHalvesTheSpeedAndWalksOnlyWhileHeld) {
    player->EnterGlassBridge();
    EXPECT_TRUE(animator->GetBool("GlassBridgeWalk"));
    // Entering sets the walk flag at once, but the next frame overwrites it from isMoving, which
    // is false because no pointer is down.
    Step();
    EXPECT_FALSE(animator->GetBool("GlassBridgeWalk")) << "follows isMoving every frame";
    const float z = Pos().z;
    Press(0.0f);
    StepSeconds(1.0f);
    // Half of 15 units per second, for one second.
    EXPECT_NEAR(Pos().z - z, 7.5f, 0.2f);
    EXPECT_TRUE(animator->GetBool("GlassBridgeWalk"));
    player->EnterGlassBridge();
    EXPECT_FLOAT_EQ(player->moveSpeed, 3.75f) << "twice without leaving quarters it";
    // A single exit brings 3.75 back to 15, so leaving restores the full speed. Doubling the
    // current value would give only 7.5.
    player->ExitGlassBridge();
    EXPECT_FLOAT_EQ(player->moveSpeed, 15.0f);
    EXPECT_FALSE(animator->GetBool("GlassBridgeWalk"));
}

TEST_F(InteractionTest, BalanceBridgeRollsWithTheDragCreepsWhenReleasedAndFreezesOnceFallen) {
    GameObject* log = Create("Log");
    // Off the runner's own x of 0, so that being pulled to the log's centre line shows up in her
    // position.
    log->transform()->SetPosition({0.4f, 0.0f, 0.0f});
    Prop* prop = log->AddComponent<Prop>();
    auto* stay = Create("Stay")->AddComponent<BridgeStay>();
    stay->player = player;
    stay->prop = prop;
    player->EnterSingleLogBridge();
    EXPECT_TRUE(animator->GetBool("BalanceWalk"));

    float x = 0.0f;
    Press(x);
    Step();
    // 12 frames of 1/60 s at -100 degrees per second make -20 degrees. The separate Step before it
    // lets the press settle at x 0 without any roll.
    Drag(x, 4.0f, 12); // 0.2 s dragging right: -100 degrees per second
    EXPECT_NEAR(player->CurrentBridgeAngle(), -20.0f, 0.1f);
    EXPECT_NEAR(Pos().x, 0.4f, 1e-4f) << "held on the log's centre line";
    // Another 30 frames would add 50 degrees and reach -70, so the angle has to be cut off at -30.
    Drag(x, 4.0f, 30);
    EXPECT_FLOAT_EQ(player->CurrentBridgeAngle(), -30.0f) << "stops at the largest roll";
    // Euler angles are read here in the range 0 to 360, so a roll of -30 appears as 330.
    EXPECT_NEAR(player->transform()->EulerAngles().z, 330.0f, 0.01f) << "a roll about world z, no yaw";
    EXPECT_NEAR(player->transform()->EulerAngles().y, 0.0f, 0.01f);
    Step(10); // the finger rests: the roll stays
    EXPECT_FLOAT_EQ(player->CurrentBridgeAngle(), -30.0f);

    Release();
    Step();
    float z = Pos().z;
    StepSeconds(1.0f);
    EXPECT_NEAR(Pos().z - z, 7.5f, 0.2f) << "creeps on at half speed";

    player->isSingleLogBridgeDied = true;
    Press(x);
    // Dragged to the left on purpose. A drag to the right would be hidden by the limit at -30,
    // while 20 frames to the left would raise the angle by about 33 degrees if the roll were still
    // accepted.
    Drag(x, -4.0f, 20);
    EXPECT_FLOAT_EQ(player->CurrentBridgeAngle(), -30.0f) << "no roll once fallen";
    Release();
    Step();
    z = Pos().z;
    StepSeconds(0.5f);
    EXPECT_NEAR(Pos().z, z, 0.01f) << "no creeping once fallen";

    // Steering is switched off by hand first, otherwise the check after the exit would pass
    // without the exit doing anything.
    player->SetIsCanMove(false);
    player->ExitSingleLogBridge();
    EXPECT_TRUE(player->IsCanMove()) << "leaving the bridge gives steering back";
    EXPECT_FALSE(animator->GetBool("BalanceWalk"));
    StepSeconds(0.6f);
    // A w of 1 or -1 means no rotation at all, since a quaternion and its negative describe the
    // same turn. The 0.6 s before it give the roll time to ease out.
    EXPECT_NEAR(glm::abs(player->transform()->Rotation().w), 1.0f, 1e-4f);
}

// The finger is held throughout. On the treadmill Blend keeps the idle value -1, and one frame
// after leaving it takes 0.1, the walking value for a Body weight of 0.
TEST_F(InteractionTest, OnATreadmillTheWalkBlendStaysIdle) {
    player->EnterTreadmill();
    EXPECT_TRUE(animator->GetBool("Treadmill"));
    Press(0.0f);
    Step(20);
    EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), -1.0f);
    player->ExitTreadmill();
    Step();
    EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), 0.1f);
    EXPECT_FALSE(animator->GetBool("Treadmill"));
}

TEST_F(InteractionTest, DeathStopsHerUntilTheReset) {
    Press(0.0f);
    Step(5);
    player->Die();
    // The fixture's controller has no transitions that could consume the trigger, so it can still
    // be read after the call.
    EXPECT_TRUE(animator->IsTriggerSet("Die"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), -1.0f);
    // The pointer is never released, so the 30 frames without progress are due to the death and
    // not to a lifted finger.
    const float z = Pos().z;
    Step(30);
    EXPECT_NEAR(Pos().z, z, 0.01f);
    EXPECT_FALSE(player->IsCanMove());
}

// Everything Clear has to undo is first moved away from its starting value: parent, outfit,
// energy, props, flight, stats and skin colour. A field that already held its reset value would
// prove nothing.
TEST_F(InteractionTest, ClearPutsHerBackAtTheStart) {
    GameObject* holder = Create("Holder");
    player->transform()->SetParent(holder->transform());
    player->AddClothing(*Outfit({Piece(1, BodyPart::Hair), Piece(10, BodyPart::Body, {BlendShape::Body})}));
    player->AddEnergy(BlendShape::Bosom, 100.0f); // wobbles for about ten frames
    player->EnterTrampoline();
    player->EnterSingleLogBridge();
    player->StartFly();
    player->hp = 5;
    player->hpMax = 7;
    player->atk = 3;
    player->atkMax = 4;
    player->SkinPeeler(Color{1, 0, 0, 1}, BodyPart::Body, false);
    // Few enough frames that the wobble of about ten is still running when Clear is called, which
    // the last check depends on.
    Step(3);

    player->Clear();
    EXPECT_EQ(player->transform()->Parent(), nullptr);
    // The track's top is at y 0, so the start point lies 0.02 above it.
    EXPECT_EQ(Pos(), Vec3(0.0f, 0.02f, 0.0f));
    EXPECT_EQ(player->transform()->Rotation(), Quat(1, 0, 0, 0));
    EXPECT_EQ(player->GetEnergy(), 0.0f);
    EXPECT_EQ(player->hp, 0);
    EXPECT_EQ(player->hpMax, 0);
    EXPECT_EQ(player->atkMax, 0);
    EXPECT_EQ(player->atk, 3) << "atk is not reset";
    EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), -1.0f);
    EXPECT_FALSE(player->isEnterTrampoline);
    EXPECT_FALSE(player->isEnterSingleLogBridge);
    EXPECT_FALSE(player->isFlying);
    EXPECT_TRUE(player->IsCanMove());
    EXPECT_TRUE(player->isCanBlend);
    EXPECT_TRUE(player->currentClothings.empty());
    EXPECT_FALSE(Mounted(10)->gameObject()->ActiveSelf());
    // Read before any further step, because the wobble still running would write the Bosom weight
    // again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(body->GetBlendShapeWeight(i), 0.0f) << i;
    }
    EXPECT_EQ(Slot(0), kSkin);
    EXPECT_EQ(Slot(1), kUnderwear);
    EXPECT_EQ(player->currentBodyColor, kSkin);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Idle");
    // The Bosom wobble that was still running goes on writing its own values.
    Step(2);
    EXPECT_GT(body->GetBlendShapeWeight(static_cast<int>(BlendShape::Bosom)), 0.0f);
}

} // namespace
