// The slideway (jump, ride, exit and fall), the swim path, the drone flight and the holes.

#include "engine/anim/spline_path.h"
#include "game/camera/game_camera.h"
#include "tests/game/runner/runner_fixture.h"

using namespace runner_test;

namespace {

// Adds a following camera and a lane to the runner's world. The camera has to exist before the
// settling steps so that it has started when it is given the runner.
class MovingTest : public RunnerFixture {
protected:
    void SetUp() override {
        RunnerFixture::SetUp();
        GameObject* cam = Create("Main Camera");
        camera = cam->AddComponent<GameCamera>();
        camera->up = 2.7f;
        camera->forward = -4.2f;
        StepSeconds(0.2f); // settle; the camera starts
        camera->Clear(player->transform());
        lane = Create("Lane")->transform();
        // Differs from the runner's start on all three axes, so reaching the lane cannot be
        // mistaken for staying put. At x 1 it is still above the 4-unit-wide track.
        lane->SetPosition({1.0f, 1.5f, 6.0f});
    }
    GameCamera* camera = nullptr;
    Transform* lane = nullptr;
};

// The two energies sit on either side of the limit: exactly 30 rides and 29.9 falls, so the limit
// itself counts as enough. Both cases use the same runner, which is why each pass begins with a
// reset.
TEST_F(MovingTest, TheSlidewayJumpTakesOneFramePerCurvePointAndNeedsThirtyEnergyToRide) {
    struct Case {
        float energy;
        bool rides;
    };
    for (Case c : {Case{30.0f, true}, Case{29.9f, false}}) {
        SCOPED_TRACE(c.energy);
        player->Clear();
        player->isSlideway = false; // Clear leaves it: the game makes a new runner after a reset
        player->InitEnergy(c.energy);
        player->energy = c.energy;
        camera->Clear(player->transform());
        StepSeconds(0.2f);
        player->EnterSlideway(*lane);
        EXPECT_FALSE(player->IsCanMove());
        EXPECT_FALSE(player->IsUpdatePos());
        EXPECT_TRUE(animator->GetBool("Slideway"));
        EXPECT_EQ(camera->target.Get(), player->transform());
        EXPECT_TRUE(camera->isSmooth);
        // 52 points: the first in the frame of the entry, then one per frame.
        Step(50);
        EXPECT_FALSE(player->IsSlideway());
        EXPECT_FALSE(player->Body()->UseGravity());
        Step();
        EXPECT_NEAR(glm::length(Pos() - lane->Position()), 0.0f, 1e-4f) << "landed on the lane";
        EXPECT_TRUE(player->Body()->UseGravity());
        EXPECT_EQ(player->IsSlideway(), c.rides);
        EXPECT_EQ(player->IsCanMove(), c.rides);
        EXPECT_EQ(animator->IsTriggerSet("Die"), !c.rides);
        if (!c.rides) {
            // She falls: collider off for 1 s, then the camera stops following where it is.
            EXPECT_FALSE(capsule->Enabled());
            // 0.95 s and then 0.1 s more bracket the one second for which the collider stays off.
            StepSeconds(0.95f);
            EXPECT_FALSE(capsule->Enabled());
            EXPECT_EQ(camera->target.Get(), player->transform());
            StepSeconds(0.1f);
            EXPECT_TRUE(capsule->Enabled());
            EXPECT_EQ(camera->target.Get(), nullptr);
            EXPECT_FALSE(animator->GetBool("Slideway"));
            // Compared exactly after ten frames: without a target the camera must not drift at
            // all.
            const Vec3 camPos = camera->transform()->Position();
            Step(10);
            EXPECT_EQ(camera->transform()->Position(), camPos);
            // No transition in the fixture's controller consumes the trigger, so it would stay set
            // and spoil the Die check of any case added after this one.
            animator->ResetTrigger("Die");
        }
    }
}

TEST_F(MovingTest, RidingFollowsTheLaneSpinsTheModelAndTheExitHopsHerOff) {
    // Well above the 30 needed, so the jump ends in a ride.
    player->energy = 60.0f;
    player->EnterSlideway(*lane);
    // Entry plus 51 steps covers the 52 points of the jump, so she has just landed.
    Step(51);
    ASSERT_TRUE(player->IsSlideway());
    std::vector<Vec3> swipes;
    player->onSwipDirChanged.Subscribe([&swipes](Vec3 d) { swipes.push_back(d); });
    Transform* spin = player->rotateModel.Get();
    const float z = Pos().z;
    float x = 0.0f;
    Press(x);
    // The press shares its frame with the first move, from the reference point 0 to 3, so six
    // frames report six swipes.
    Drag(x, 3.0f, 6);
    EXPECT_EQ(swipes.size(), 6u) << "drags are still reported for lane switching";
    for (int i = 0; i < 6; ++i) {
        // Called by hand once before each frame, in place of the lane prop.
        player->StaySlideway(*lane);
        Step();
    }
    EXPECT_NEAR(Pos().x, 1.0f, 1e-4f) << "on the lane's line, the drag does not move her";
    // Six frames at 15 units per second are 1.5 units. It is only a lower bound, because z was
    // read before the drag frames.
    EXPECT_GT(Pos().z, z + 6 * 15.0f / 60.0f - 0.05f);
    // Six drag frames and six riding frames turn the model 12 x 10 = 120 degrees. That is below
    // 180, so the angle taken from the quaternion is unambiguous.
    EXPECT_NEAR(glm::angle(spin->Rotation()) * 180.0f / 3.14159265f, 120.0f, 0.5f) << "10 degrees per frame";

    // The hop is measured as a change of velocity, with no step in between, so neither the speed
    // she already had nor gravity enters the result.
    const Vec3 before = player->Body()->Velocity();
    player->ExitSlideway();
    EXPECT_FALSE(camera->isSmooth);
    EXPECT_NEAR(player->Body()->Velocity().y - before.y, 6.0f, 1e-3f) << "a hop up and forward";
    EXPECT_NEAR(player->Body()->Velocity().z - before.z, 2.0f, 1e-3f);
    EXPECT_FALSE(player->IsCanMove());
    // The hop ends between 0.75 s and 0.85 s. Until then she has no steering, and the spin stops
    // in the same interval as steering returns.
    StepSeconds(0.75f);
    EXPECT_TRUE(player->IsSlideway()) << "the model spins on during the hop";
    StepSeconds(0.1f);
    EXPECT_FALSE(player->IsSlideway());
    EXPECT_TRUE(player->IsCanMove());
    EXPECT_FALSE(animator->GetBool("Slideway"));
    EXPECT_NEAR(glm::abs(spin->Rotation().w), 1.0f, 1e-5f);
    EXPECT_NEAR(camera->xOffset, 0.0f, 1e-4f);
}

TEST_F(MovingTest, OnASwimPathTheDragShiftsOnlyTheModelAndLeavingResetsIt) {
    GameObject* pathGo = Create("Path");
    auto* path = pathGo->AddComponent<engine::SplinePath>();
    // A straight path along z at x 0, so any sideways shift seen below comes from the drag.
    path->SetPoints({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 20.0f}});
    Transform* model = nullptr;
    // Fills model with the runner's child node, which the camera then follows in place of the
    // root.
    player->StartSlide("Swim", model);
    ASSERT_EQ(model, player->child.Get());
    EXPECT_EQ(camera->target.Get(), model);
    EXPECT_TRUE(camera->isLookAtY);
    EXPECT_TRUE(player->IsSlide());
    EXPECT_TRUE(player->Body()->IsKinematic());
    EXPECT_TRUE(animator->GetBool("Swim"));
    player->SetSpline(path);

    const float rootX = Pos().x;
    float x = 0.0f;
    Press(x);
    Drag(x, 3.0f, 10);
    EXPECT_NEAR(Pos().x, rootX, 1e-4f) << "the follower moves the runner's node, the drag only the model";
    EXPECT_GT(model->LocalPosition().x, 0.05f);
    // The collider's centre moves sideways with the model, so contacts happen where she is seen,
    // while its height stays at the fixture's 0.8.
    EXPECT_NEAR(capsule->Center().x, model->LocalPosition().x, 1e-5f);
    EXPECT_FLOAT_EQ(capsule->Center().y, 0.8f);
    Release();
    Step();

    // No step follows, so everything checked below, from the model's offset to the released
    // spline, is done within the call itself.
    player->EixtSlide("Idle");
    EXPECT_EQ(model->LocalPosition(), Vec3(0.0f));
    EXPECT_EQ(capsule->Center(), Vec3(0.0f, 0.8f, 0.0f));
    EXPECT_EQ(camera->target.Get(), player->transform());
    EXPECT_TRUE(camera->isLookAtY) << "height following is not switched off here";
    EXPECT_FALSE(player->Body()->IsKinematic());
    EXPECT_FALSE(animator->GetBool("Swim"));
    EXPECT_EQ(player->splineController->Spline(), nullptr);
}

// No frame is stepped in this test: each call has to take effect at once, on gravity, the animator
// and the model's offset.
TEST_F(MovingTest, DroneFlightAndHoles) {
    player->StartFly();
    EXPECT_TRUE(player->isFlying);
    EXPECT_FALSE(player->Body()->UseGravity());
    EXPECT_TRUE(animator->GetBool("UAV"));
    EXPECT_EQ(player->child->LocalPosition(), Vec3(0.0f)) << "no skinModel: no model offset";
    player->EndFly();
    EXPECT_TRUE(player->Body()->UseGravity());

    // The model holder doubles as the skin model here, so the offset applied in flight can be read
    // from the child node.
    player->skinModel = player->child->gameObject();
    player->StartFly();
    EXPECT_EQ(player->child->LocalPosition(), Vec3(0.0f, 0.15f, -0.7f));
    player->EndFly();
    EXPECT_EQ(player->child->LocalPosition(), Vec3(0.0f));
    EXPECT_FALSE(animator->GetBool("UAV"));

    // The value goes to the animator unchanged, sign included, and blending stays off until
    // ExitSpone writes 0.
    player->Spone(-1);
    EXPECT_EQ(animator->GetInteger("Spone"), -1);
    EXPECT_FALSE(player->isCanBlend);
    player->ExitSpone();
    EXPECT_EQ(animator->GetInteger("Spone"), 0);
    EXPECT_TRUE(player->isCanBlend);
}

} // namespace
