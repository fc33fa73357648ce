// Player: what the runner does when track props touch her: knock-backs, pushes, punches, death,
// the glass and balance bridges, trampolines and treadmills.

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/async/awaiters.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/value_tweens.h"
#include "game/props/prop.h"
#include "game/runner/player.h"

// She is stopped at once and the method returns while the knock is still running. `KnockBackTail`
// gives the flags back about 1.1 s later: 0.1 s of knock plus the 1 s wait. Listeners of
// `onKnockedBack` run at the start of the knock, `callback` at its end.
void Player::HitObstacle(float force, std::function<void()> callback) {
    isCanMove = false;
    isCanBlend = false;
    tempMoveSpeed = 0.0f;
    SetAnimatorBool("Hit", true);
    engine::Transform* self = transform();
    // The target is fixed at the moment of the hit: at z 50 with a force of 3 she ends at 47. The
    // time is the same for any force, so a larger one moves her faster.
    engine::Tween knock = engine::DoMoveZ(self, self->Position().z - force, 0.1f);
    KnockBackTail(knock, std::move(callback)).Forget();
    onKnockedBack.Raise();
}

// Both parameters are taken by value so that they live in the coroutine across its waits, after
// `HitObstacle` has returned.
engine::Task<> Player::KnockBackTail(engine::Tween knock, std::function<void()> callback) {
    // The result goes into a local first: g++ 12 resumed a garbage handle when this was awaited
    // straight inside the if condition.
    const bool completed = co_await knock.AwaitCompletion();
    if (!completed) {
        co_return; // killed: like a completion callback, the tail never runs
    }
    SetAnimatorBool("Hit", false);
    if (callback) {
        callback();
    }
    co_await engine::Delay(1000);
    isCanMove = true;
    isCanBlend = true;
}

void Player::AcceptanceResistance(engine::Vec3 dir, float nowel, Prop* prop) {
    engine::Transform* self = transform();
    // `dir` is read in her own axes. The push scales with `moveSpeed`, not `tempMoveSpeed`, so it
    // also acts while the pointer is up: 10 * 0.5 * 0.02 s gives 0.1 units for a unit `dir`.
    self->Translate(dir * moveSpeed * nowel * engine::Time::DeltaTime(), engine::Space::Self);
    // Centring comes after the push, so its sideways part is overwritten by the prop's x; with a
    // null prop it stays.
    if (prop) {
        engine::Vec3 p = self->Position();
        self->SetPosition({prop->transform()->Position().x, p.y, p.z});
    }
}

engine::Task<> Player::PunchAss(float v) {
    isCanBlend = false;
    SetAnimatorFloat("PunchAss", v);
    co_await engine::Delay(200);
    isCanBlend = true;
    SetAnimatorFloat("PunchAss", 0.0f);
}

void Player::PunchinWall() {
    PlayAnim("PunchinWall");
    onPunchinWall.Raise();
}

void Player::Die() {
    if (engine::Animator* a = animator.Get()) {
        a->SetTrigger("Die");
    }
    isCanMove = false;
    tempMoveSpeed = 0.0f;
    SetBlend();
}

void Player::EnterGlassBridge() {
    moveSpeed = moveSpeed * 0.5f;
    isEnterGlassBridge = true;
    SetAnimatorBool("GlassBridgeWalk", true);
}

void Player::ExitGlassBridge() {
    isEnterGlassBridge = false;
    // Restoring the stored speed rather than doubling makes repeated entries harmless: 10, 5, 2.5,
    // then 10 again.
    moveSpeed = originMoveSpeed;
    SetAnimatorBool("GlassBridgeWalk", false);
}

void Player::EnterSingleLogBridge() {
    isEnterSingleLogBridge = true;
    SetAnimatorBool("BalanceWalk", true);
    if (engine::Rigidbody* rb = body.Get()) {
        rb->SetVelocity(engine::Vec3(0.0f));
    }
}

// Meant to run once per frame of contact, as the creep is scaled by the frame time. Her x is
// pinned to the prop, so sideways drags show as roll through `UpdateBridgeAngle`.
void Player::StaySingleLogBridge(Prop& prop) {
    if (isSingleLogBridgeDied) {
        return;
    }
    engine::Transform* self = transform();
    if (!isMoving) {
        // She creeps on at half speed when the finger is lifted.
        engine::Vec3 forward = self->Forward();
        const float len = glm::length(forward);
        // A near-zero forward gives no step, since dividing by its length could put NaN into her
        // position.
        forward = len > 0.00001f ? forward / len : engine::Vec3(0.0f);
        self->SetPosition(self->Position() + forward * 0.5f * moveSpeed * engine::Time::DeltaTime());
    }
    engine::Vec3 p = self->Position();
    self->SetPosition({prop.transform()->Position().x, p.y, p.z});
}

void Player::ExitSingleLogBridge() {
    isCanMove = true;
    // This must be off while the turn below runs, or `UpdateBridgeAngle` would overwrite the
    // rotation.
    isEnterSingleLogBridge = false;
    SetAnimatorBool("BalanceWalk", false);
    engine::DoRotateQuaternion(transform(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), 0.5f);
    moveSpeed = originMoveSpeed;
}

void Player::UpdateBridgeAngle() {
    if (!isEnterSingleLogBridge || isSingleLogBridgeDied) {
        return;
    }
    if (isMoving) {
        const float step = movingBridgeSpeed * engine::Time::DeltaTime();
        if (moveDir.x > 0.0f) {
            // At 100 degrees per second a 0.02 s frame rolls her 2 degrees; from -29 the result is
            // held at -30. Without sideways movement the angle stays as it is.
            currentBridgeAngle = std::max(currentBridgeAngle - step, -bridgeAngle);
        } else if (moveDir.x < 0.0f) {
            currentBridgeAngle = std::min(currentBridgeAngle + step, bridgeAngle);
        }
    }
    transform()->SetRotation(engine::math::AngleAxis(currentBridgeAngle, {0.0f, 0.0f, 1.0f}));
}

void Player::EnterTrampoline() {
    SetAnimatorBool("Trampoline", true);
    isEnterTrampoline = true;
    isCanBlend = false;
}

void Player::ExitTrampoline() {
    if (engine::Rigidbody* rb = body.Get()) {
        rb->SetVelocity(engine::Vec3(0.0f));
    }
    SetAnimatorBool("Trampoline", false);
    isEnterTrampoline = false;
    isCanBlend = true;
}

void Player::EnterTreadmill() {
    SetAnimatorFloat("Blend", -1.0f);
    isCanBlend = false;
    SetAnimatorBool("Treadmill", true);
}

void Player::ExitTreadmill() {
    isCanBlend = true;
    SetAnimatorBool("Treadmill", false);
}

void Player::SetAnimatorSpeed(float v) {
    engine::Animator* a = animator.Get();
    if (!a) {
        return;
    }
    // The tween outlives this call, so its lambdas hold a `Ref` and check it on each step.
    engine::Ref<engine::Animator> ref(a);
    engine::DoFloat(
        a, [ref] { return ref ? ref->Speed() : 0.0f; },
        [ref](float s) {
            if (ref) {
                ref->SetSpeed(s);
            }
        },
        v, 0.4f)
        .SetEase(engine::Ease::InQuad)
        .SetUpdate(true);
}

void Player::SetAnimatorBool(const char* name, bool v) {
    if (engine::Animator* a = animator.Get()) {
        a->SetBool(name, v);
    }
}

void Player::SetAnimatorFloat(const char* name, float v) {
    if (engine::Animator* a = animator.Get()) {
        a->SetFloat(name, v);
    }
}

void Player::SetAnimatorInt(const char* name, int v) {
    if (engine::Animator* a = animator.Get()) {
        a->SetInteger(name, v);
    }
}

void Player::SetObjectActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* o = go.Get()) {
        o->SetActive(active);
    }
}
