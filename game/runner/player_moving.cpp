// Player: the features that carry the runner by other means than the steering: the slideway
// (jump, ride, exit hop or fall), the swim path, the drone flight and the holes.

#include <vector>

#include "engine/anim/spline_path_follower.h"
#include "engine/async/awaiters.h"
#include "engine/core/time.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/force_mode.h"
#include "engine/physics/rigidbody.h"
#include "framework/utils/engine_util.h"
#include "game/camera/game_camera.h"
#include "game/runner/player.h"

using TorvaneFramework::Runtime::Utils::EngineUtil;

namespace {

/// The energy a runner needs to ride a slideway; a slimmer one falls off it.
constexpr float kSlidewayMinEnergy = 30.0f;

} // namespace

// Sends the runner on an arc from where she stands to `target`. The middle handle is the midpoint
// raised by 2: from (0, 0, 0) to (0, 0, 10) it is (0, 2, 5). Gravity is off so that it does not
// pull against the positions the jump sets. `SlidewayJump` gives back gravity and, for a rider,
// `isCanMove`; `isUpdatePos` and `isCanBlend` stay off until `ExitSlidewayAsync`.
void Player::EnterSlideway(engine::Transform& target) {
    GameCamera& camera = GameCamera::Instance();
    camera.Smooth(true);
    if (engine::Rigidbody* rb = body.Get()) {
        rb->SetUseGravity(false);
    }
    SetAnimatorBool("Slideway", true);
    isUpdatePos = false;
    isCanMove = false;
    isCanBlend = false;
    const engine::Vec3 p = transform()->Position();
    const engine::Vec3 q = target.Position();
    std::vector<engine::Vec3> handles{p, (p + q) * 0.5f + engine::Vec3(0.0f, 2.0f, 0.0f), q};
    std::vector<engine::Vec3> path = EngineUtil::BezierCurveWithThree(handles, 50);
    camera.OnPlayerEnterSlideway(transform());
    // The task outlives this call, so it takes the points over instead of referring to the local
    // vector.
    SlidewayJump(std::move(path)).Forget();
}

engine::Task<> Player::SlidewayJump(std::vector<engine::Vec3> path) {
    for (size_t i = 0; i < path.size(); ++i) {
        transform()->SetPosition(path[i]);
        // There is no wait after the last point: gravity and the energy check follow in the same
        // frame as the landing.
        if (i + 1 < path.size()) {
            // A wait of a small fraction of the frame time: one frame per point. Waiting for the
            // next frame says so directly and also holds when the jump starts inside a physics
            // hook, where a near-zero delay would still be due in the same frame.
            co_await engine::NextFrame();
        }
    }
    if (engine::Rigidbody* rb = body.Get()) {
        rb->SetUseGravity(true);
    }
    // Exactly 30 still rides, 29.9 falls. In the fall `isCanMove` stays false, as `EnterSlideway`
    // left it.
    if (energy < kSlidewayMinEnergy) {
        isSlideway = false;
        SlidewayGameOver();
    } else {
        isCanMove = true;
        isSlideway = true;
    }
}

// Does nothing until the jump has landed and set `isSlideway`. The ride then holds her on the
// prop's x, leaves her height alone and moves her along z: at speed 5 and a frame of 0.02 s, by
// 0.1.
void Player::StaySlideway(engine::Transform& prop) {
    if (!isSlideway) {
        return;
    }
    engine::Transform* self = transform();
    engine::Vec3 p = self->Position();
    self->SetPosition({prop.Position().x, p.y, p.z + moveSpeed * engine::Time::DeltaTime()});
}

// Tumbles the model only, about its own x axis: 36 calls make a full turn. `ExitSlidewayAsync`
// sets it upright again.
void Player::OnSlideway() {
    if (!isSlideway) {
        return;
    }
    if (engine::Transform* m = rotateModel.Get()) {
        // Degrees per frame, not per second.
        m->Rotate(engine::Vec3(10.0f, 0.0f, 0.0f), engine::Space::Self);
    }
}

void Player::ExitSlideway() {
    ExitSlidewayAsync().Forget();
}

// Runs in two halves. Before the wait she gets her physics back and is thrown up and forward with
// steering off; after it the ride ends and steering returns. `isSlideway` stays true during the
// hop, so `StaySlideway` and `OnSlideway` still act if they are called then.
engine::Task<> Player::ExitSlidewayAsync() {
    GameCamera& camera = GameCamera::Instance();
    camera.Smooth(false);
    isUpdatePos = true;
    engine::Rigidbody* rb = body.Get();
    // This has to come before the impulse: a kinematic body does not respond to forces.
    if (rb) {
        rb->SetIsKinematic(false);
    }
    isCanMove = false;
    isCanBlend = true;
    if (rb) {
        rb->SetUseGravity(true);
    }
    camera.OnPlayerExitSlideway(transform());
    if (rb) {
        rb->AddForce({0.0f, 6.0f, 2.0f}, engine::ForceMode::Impulse);
    }
    co_await engine::Delay(800);
    isSlideway = false;
    isCanMove = true;
    // Looked up after the wait, so the null check holds for the moment the model is used. The
    // rotation set here drops whatever angle the tumble stopped at.
    if (engine::Transform* m = rotateModel.Get()) {
        m->SetRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    // A speed changed during the ride ends here.
    moveSpeed = originMoveSpeed;
    SetAnimatorBool("Slideway", false);
}

void Player::SlidewayGameOver() {
    SlidewayGameOverAsync().Forget();
}

// With the collider off and gravity back since the end of the jump, her capsule no longer holds
// her up while the wait runs. The camera keeps its target until the wait is over, and the collider
// is switched on again last.
engine::Task<> Player::SlidewayGameOverAsync() {
    Die();
    SetColliderEnabled(false);
    co_await engine::Delay(1000);
    SetAnimatorBool("Slideway", false);
    GameCamera::Instance().SetTarget(nullptr);
    SetColliderEnabled(true);
}

void Player::SetColliderEnabled(bool enabled) {
    if (engine::CapsuleCollider* c = colliderPlayer.Get()) {
        c->SetEnabled(enabled);
    }
}

// Moves the capsule sideways only: for `local` (0.3, 1, 0) and a centre at height 0.9 the new
// centre is (0.3, 0.9, 0).
void Player::SetColliderCenterUnder(engine::Vec3 local) {
    if (engine::CapsuleCollider* c = colliderPlayer.Get()) {
        c->SetCenter({local.x, c->Center().y, local.z});
    }
}

// Hands the caller `child` through `c`, so it is the model and not the root that is offered for
// moving; `c` becomes null when there is no child. The camera targets the same transform. The body
// is made kinematic so that physics does not move it meanwhile, and the capsule is put under the
// model's present offset.
void Player::StartSlide(const std::string& /*animName*/, engine::Transform*& c) {
    c = child.Get();
    GameCamera& camera = GameCamera::Instance();
    camera.SetTarget(child.Get());
    camera.LookAtY(true);
    isSlide = true;
    SetAnimatorBool("Swim", true);
    if (engine::Rigidbody* rb = body.Get()) {
        rb->SetIsKinematic(true);
    }
    if (engine::Transform* model = child.Get()) {
        model->SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        SetColliderCenterUnder(model->LocalPosition());
    }
}

// Brings the model back onto the root, and with it the camera target and the capsule, then returns
// the body to physics. The spline is let go before the follower is refreshed; keep that order.
void Player::EixtSlide(const std::string& /*animName*/) {
    SetAnimatorBool("Swim", false);
    if (engine::Transform* model = child.Get()) {
        model->SetLocalPosition(engine::Vec3(0.0f));
        model->SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    transform()->SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    GameCamera::Instance().SetTarget(transform());
    isSlide = false;
    if (engine::Rigidbody* rb = body.Get()) {
        rb->SetIsKinematic(false);
    }
    SetSpline(nullptr);
    if (engine::SplinePathFollower* f = splineController.Get()) {
        f->Refresh();
    }
    SetColliderCenterUnder(engine::Vec3(0.0f));
}

// Steering stays on in flight; only gravity is taken away. The skin model is shifted up and back
// relative to its parent, which leaves the root, and so her position in the level, as it was.
// `EndFly` undoes both.
void Player::StartFly() {
    isFlying = true;
    if (engine::Rigidbody* rb = body.Get()) {
        rb->SetUseGravity(false);
    }
    SetAnimatorBool("UAV", true);
    isCanMove = true;
    if (engine::GameObject* m = skinModel.Get()) {
        m->transform()->SetLocalPosition({0.0f, 0.15f, -0.7f});
    }
}

void Player::EndFly() {
    isFlying = false;
    SetAnimatorBool("UAV", false);
    if (engine::Rigidbody* rb = body.Get()) {
        rb->SetUseGravity(true);
    }
    isCanMove = true;
    if (engine::GameObject* m = skinModel.Get()) {
        m->transform()->SetLocalPosition(engine::Vec3(0.0f));
    }
}

// Blending is held off until `ExitSpone`, which also sets the animator value to 0. Passing 0 here
// would therefore look like the ended state to the animator while blending is still off.
void Player::Spone(int v) {
    isCanBlend = false;
    SetAnimatorInt("Spone", v);
}

void Player::ExitSpone() {
    isCanBlend = true;
    SetAnimatorInt("Spone", 0);
}
