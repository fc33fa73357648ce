/*
 * Computes the camera position anew from the target and the offset fields in each late update. The
 * slideway and drone handlers leave the position alone: they swap the target, start a rotation
 * tween and tween xOffset, up or forward, which shifts the point LateUpdate aims for. Init has to
 * run before Clear, because Clear restores the forward offset that Init recorded.
 */
#include "game/camera/game_camera.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/value_tweens.h"

namespace {

/// Smooth time of the eased follow, seconds.
constexpr float kSmoothTime = 0.01f;

} // namespace

void GameCamera::Start() {
    Init();
}

void GameCamera::Init() {
    Controller<GameCamera>::Init();
    // Remembers the starting offset, since the drone shots overwrite forward and Clear needs a
    // value to return to.
    originForward = forward;
}

void GameCamera::LateUpdate() {
    engine::Transform* t = target.Get();
    // With no target the camera is left where it is, so other code, such as the finish shot's
    // tweens, can move its transform.
    if (!t) {
        return;
    }
    engine::Transform* self = transform();
    const engine::Vec3 tp = t->Position();
    const float x = tp.x + xOffset;
    // With yOffset 0 and up 2.7, a target at height 3 gives a camera height of 2.7, or 5.7 when
    // isLookAtY is set.
    const float y = isLookAtY ? tp.y : yOffset;
    // Without z following the camera keeps its own z: the forward offset belongs to the target's
    // z only (added to the camera's own z it would push the camera back by it every frame).
    const float z = isUpdateZ ? tp.z + forward : self->Position().z;
    const engine::Vec3 goal(x, y + up, z);
    if (isSmooth) {
        self->SetPosition(
            engine::math::SmoothDamp(self->Position(), goal, velocity, kSmoothTime, engine::Time::DeltaTime()));
    } else {
        self->SetPosition(goal);
    }
    // Aims after the move, so that the angle fits the new position rather than last frame's.
    if (isLookAt) {
        self->LookAt(tp);
    }
}

void GameCamera::Clear(engine::Transform* newTarget) {
    target = newTarget;
    forward = originForward;
    xOffset = 0.0f;
    transform()->SetRotation(engine::math::Euler(17.5f, 0.0f, 0.0f));
    isSmooth = false;
    yOffset = 0.0f;
    isLookAt = false;
    isUpdateZ = true;
    isLookAtY = false;
}

engine::Tween GameCamera::TweenField(float GameCamera::*field, float to, float seconds) {
    // Offsets run on real time with InQuad, so a slowed game does not slow the shot change.
    return engine::DoFloat(
               this, [this, field] { return this->*field; }, [this, field](float v) { this->*field = v; }, to, seconds)
        .SetEase(engine::Ease::InQuad)
        .SetUpdate(true);
}

void GameCamera::Shot(engine::Transform* newTarget, engine::Vec3 euler, float seconds) {
    target = newTarget;
    engine::DoRotate(transform(), euler, seconds);
}

void GameCamera::OnPlayerEnterSlideway(engine::Transform* newTarget) {
    Shot(newTarget, {15.0f, -15.0f, 0.0f}, 0.5f);
    TweenField(&GameCamera::xOffset, 1.5f, 0.4f);
}

void GameCamera::OnPlayerExitSlideway(engine::Transform* newTarget) {
    Shot(newTarget, {20.0f, 0.0f, 0.0f}, 0.5f);
    TweenField(&GameCamera::xOffset, 0.0f, 0.4f);
}

void GameCamera::OnPlayerEnterUAV(engine::Transform* newTarget) {
    Shot(newTarget, {30.0f, 0.0f, 0.0f}, 1.0f);
    // At normal game speed both offsets settle after 0.8 s, before the 1 s turn ends.
    TweenField(&GameCamera::up, 4.5f, 0.8f);
    TweenField(&GameCamera::forward, -4.0f, 0.8f);
}

void GameCamera::OnPlayerExitUAV(engine::Transform* newTarget) {
    Shot(newTarget, {20.0f, 0.0f, 0.0f}, 0.5f);
    TweenField(&GameCamera::up, 2.7f, 0.4f);
    TweenField(&GameCamera::forward, -4.2f, 0.4f);
}

void GameCamera::SetYOffset(float v) {
    isLookAtY = v != 0.0f;
}

void GameCamera::SetTarget(engine::Transform* newTarget) {
    target = newTarget;
}

void GameCamera::Smooth(bool isS) {
    isSmooth = isS;
}

void GameCamera::LookAtY(bool look) {
    isLookAtY = look;
}

void GameCamera::VisitFields(engine::FieldVisitor& v) {
    Controller<GameCamera>::VisitFields(v);
    engine::Field(v, "up", up);
    engine::Field(v, "forward", forward);
}
