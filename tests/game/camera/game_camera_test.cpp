// The follow camera: placement late in the frame, height following, smoothing and the shots.

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/camera/game_camera.h"
#include "tests/support/world_fixture.h"

namespace {

using engine::Vec3;

/// Moves its object along +z every frame, like a runner (the camera follows late in the frame).
class Walker : public engine::Behaviour {
    ENGINE_COMPONENT(Walker)
    float speed = 6.0f;
    void Update() override {
        Vec3 p = transform()->Position();
        transform()->SetPosition({p.x, p.y, p.z + speed * engine::Time::DeltaTime()});
    }
};

class GameCameraTest : public testing_support::WorldFixture {
protected:
    // The offsets are set before the first step because the camera's start records forward in
    // originForward, the value Clear later goes back to. The target is created after that step and
    // handed over through Clear, so each test begins with a started camera that already has
    // something to follow.
    void SetUp() override {
        camera = Create("Main Camera")->AddComponent<GameCamera>();
        camera->up = 2.7f;
        camera->forward = -4.2f;
        Step(); // starts: Init
        target = Create("Runner");
        target->transform()->SetPosition({1.0f, 2.0f, 10.0f});
        camera->Clear(target->transform());
    }
    Vec3 CamPos() const { return camera->transform()->Position(); }
    // Angles above 180 are shifted down by 360, so a turn to the left read back as 345 compares as
    // -15.
    Vec3 CamEuler() const {
        Vec3 e = camera->transform()->EulerAngles();
        for (int i = 0; i < 3; ++i) {
            e[i] = e[i] > 180.0f ? e[i] - 360.0f : e[i];
        }
        return e;
    }
    GameCamera* camera = nullptr;
    engine::GameObject* target = nullptr;
};

TEST_F(GameCameraTest, FollowsFromBehindAtTheBaseHeightAfterTheTargetMoved) {
    EXPECT_EQ(log.Count("GameCamera init"), 1);
    EXPECT_FLOAT_EQ(camera->originForward, -4.2f);
    EXPECT_NEAR(CamEuler().x, 17.5f, 1e-3f);
    target->AddComponent<Walker>();
    Step();
    // Read after the step, so it includes the Walker's move in that frame. A camera placed before
    // the Walker's update would trail this z by 6 times the frame time.
    const Vec3 t = target->transform()->Position();
    EXPECT_NEAR(CamPos().x, 1.0f, 1e-5f);
    EXPECT_NEAR(CamPos().y, 0.0f + 2.7f, 1e-5f) << "base height 0, not the target's";
    EXPECT_NEAR(CamPos().z, t.z - 4.2f, 1e-5f) << "placed after the target's own update";

    camera->SetIsUpdateZ(false);
    const float z = CamPos().z;
    // The Walker goes on moving during these five frames, so an unchanged camera z shows that z
    // following is off and not that the target stood still.
    Step(5);
    EXPECT_FLOAT_EQ(CamPos().z, z) << "keeps its own z (the forward offset is not added to it again)";
    EXPECT_NEAR(CamPos().x, 1.0f, 1e-5f);
}

TEST_F(GameCameraTest, SetYOffsetSwitchesHeightFollowingByZeroOrNot) {
    // The small value acts only as a switch: the expected height is the target's 2.0 plus up, 4.7,
    // with no 0.01 added.
    camera->SetYOffset(0.01f);
    Step();
    EXPECT_NEAR(CamPos().y, 2.0f + 2.7f, 1e-5f);
    camera->SetYOffset(0.0f);
    Step();
    EXPECT_NEAR(CamPos().y, 2.7f, 1e-5f) << "back to the fixed base height at once";
    EXPECT_FLOAT_EQ(camera->yOffset, 0.0f) << "the value itself is not stored";
}

TEST_F(GameCameraTest, WithoutATargetItStaysWhereItIs) {
    Step();
    const Vec3 p = CamPos();
    camera->SetTarget(nullptr);
    // Moved on both x and z, so following on either axis would show up in the comparison.
    target->transform()->SetPosition({-1.0f, 0.0f, 50.0f});
    Step(10);
    EXPECT_EQ(CamPos(), p);
}

TEST_F(GameCameraTest, SmoothingCarriesItsVelocity) {
    Step();
    camera->Smooth(true);
    // A jump of 10 along z puts the goal at 20 - 4.2 = 15.8. One smoothed frame must head there
    // with positive velocity and not pass it.
    target->transform()->SetPosition({1.0f, 2.0f, 20.0f});
    Step();
    const Vec3 v = camera->velocity;
    EXPECT_GT(v.z, 0.0f);
    EXPECT_LT(CamPos().z, 20.0f - 4.2f + 1e-3f);
    camera->Smooth(false);
    Step();
    // Turning smoothing off places the camera directly but does not clear the velocity, so a later
    // smoothing period starts from this old value.
    EXPECT_EQ(camera->velocity, v) << "kept between smoothing periods";
    EXPECT_NEAR(CamPos().z, 15.8f, 1e-4f);
}

TEST_F(GameCameraTest, SlidewayShotTurnsOnGameTimeAndOffsetsOnRealTime) {
    // With the scale at zero, game time stands still while real time runs on, which separates the
    // two kinds of animation: after half a second the offset is complete and the turn has not
    // begun.
    engine::Time::SetTimeScale(0.0f);
    camera->OnPlayerEnterSlideway(target->transform());
    StepSeconds(0.5f);
    EXPECT_NEAR(camera->xOffset, 1.5f, 1e-4f) << "offsets are not stopped by the time scale";
    EXPECT_NEAR(CamEuler().x, 17.5f, 1e-3f) << "the turn is";
    engine::Time::SetTimeScale(1.0f);
    StepSeconds(0.6f);
    EXPECT_NEAR(CamEuler().x, 15.0f, 1e-2f);
    EXPECT_NEAR(CamEuler().y, -15.0f, 1e-2f);
    // The offset is added to the target's x, so the camera ends up at 1.0 + 1.5 = 2.5.
    EXPECT_NEAR(CamPos().x, 1.0f + 1.5f, 1e-4f);

    camera->OnPlayerExitSlideway(target->transform());
    StepSeconds(0.6f);
    EXPECT_NEAR(camera->xOffset, 0.0f, 1e-4f);
    // Leaving the slideway settles on a pitch of 20, not on the 17.5 the camera had after its
    // start.
    EXPECT_NEAR(CamEuler().x, 20.0f, 1e-2f);
    EXPECT_NEAR(CamEuler().y, 0.0f, 1e-2f);
}

TEST_F(GameCameraTest, ADroneFlightLeavesUpAndForwardUntilClearRestoresForwardOnly) {
    engine::GameObject* other = Create("Other");
    camera->OnPlayerEnterUAV(other->transform());
    // The transform passed on entry replaces the followed target, and the exit call below hands
    // the camera back to the runner the same way.
    EXPECT_EQ(camera->target.Get(), other->transform());
    StepSeconds(1.1f);
    EXPECT_NEAR(camera->up, 4.5f, 1e-4f);
    EXPECT_NEAR(camera->forward, -4.0f, 1e-4f);
    EXPECT_NEAR(CamEuler().x, 30.0f, 1e-2f);
    camera->OnPlayerExitUAV(target->transform());
    StepSeconds(0.6f);
    EXPECT_NEAR(camera->up, 2.7f, 1e-4f);
    EXPECT_NEAR(camera->forward, -4.2f, 1e-4f);
    EXPECT_NEAR(CamEuler().x, 20.0f, 1e-2f);

    // Both offsets and both flags are moved away from their defaults first, so each check after
    // Clear tells a reset value from one left alone.
    camera->forward = -9.0f;
    camera->up = 7.0f;
    camera->Smooth(true);
    camera->SetIsLookAt(true);
    camera->Clear(target->transform());
    EXPECT_FLOAT_EQ(camera->forward, -4.2f);
    EXPECT_FLOAT_EQ(camera->up, 7.0f) << "up is not reset";
    EXPECT_FALSE(camera->isSmooth);
    EXPECT_FALSE(camera->IsLookAt());
}

TEST_F(GameCameraTest, LookAtTurnsTheCameraToTheTarget) {
    camera->SetIsLookAt(true);
    Step();
    // The dot product of two unit vectors is 1 only when they point the same way, so this checks
    // the aim without working out any angles.
    const Vec3 toTarget = glm::normalize(target->transform()->Position() - CamPos());
    EXPECT_NEAR(glm::dot(camera->transform()->Forward(), toTarget), 1.0f, 1e-5f);
}

} // namespace
