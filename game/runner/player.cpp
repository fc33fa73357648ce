// Player: set-up when a level creates the runner, and the hold-to-run, drag-to-steer control.

#include "game/runner/player.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/spline_path.h"
#include "engine/anim/spline_path_follower.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "framework/utils/engine_util.h"

using TorvaneFramework::Runtime::Utils::EngineUtil;

Player::Player() {
    moveSpeed = 15.0f;
    xLimitMin = -1.5f;
    xLimitMax = 1.5f;
}

void Player::Init() {
    gameObject()->SetActive(true);
    // Kept so that the level's starting speed is still known after moveSpeed changes.
    originMoveSpeed = moveSpeed;
    transform()->SetPosition({0.0f, 0.02f, 0.0f});
    ReadOriginColors();
    child = transform()->GetChild(0);
    if (engine::SkinnedMeshRenderer* smr = skinnedMeshRenderer.Get()) {
        oldMats = smr->SharedMaterials();
    }
    splineController = GetComponent<engine::SplinePathFollower>();
    colliderPlayer = GetComponent<engine::CapsuleCollider>();
}

// Slot 0 gives the body colour and slot 1 the underwear colour. A missing slot or material leaves
// its origin colour as it was; without a renderer nothing changes, the current colours included.
void Player::ReadOriginColors() {
    engine::SkinnedMeshRenderer* smr = skinnedMeshRenderer.Get();
    if (!smr) {
        return;
    }
    const auto& mats = smr->SharedMaterials();
    if (mats.size() > 0 && mats[0]) {
        originBodyColor = mats[0]->GetColor();
    }
    if (mats.size() > 1 && mats[1]) {
        originUnderwearColor = mats[1]->GetColor();
    }
    // The underwear that a body outfit shows takes the skin colour.
    currentBodyColor = originBodyColor;
    currentUnderwearColor = originBodyColor;
}

void Player::RefreshOriginColors() {
    ReadOriginColors();
}

// The band check comes right after steering, so a step past the edge is pulled back in the same
// frame.
void Player::Update() {
    MoveControl();
    KeepInLateralBand();
    UpdateBridgeAngle();
    OnSlideway();
    SetIdleBlend();
}

void Player::KeepInLateralBand() {
    // Only while the steering is in charge: slideways, swim paths and scripted moves (the finish
    // walk, knock-backs, holes) place the runner themselves.
    if (isCanMove && !isSlide && !isSlideway) {
        ClampPos();
    }
}

void Player::SetIsCanMove(bool v) {
    isCanMove = v;
    if (!v) {
        // MoveControl returns early while movement is off and can't clear the speed itself.
        // Clearing it before SetBlend is what brings the idle back.
        tempMoveSpeed = 0.0f;
    }
    SetBlend();
}

engine::Rigidbody* Player::Body() const {
    return body.Get();
}

engine::Transform* Player::HairFXPos() const {
    return hairFXPos.Get();
}

void Player::MoveAnim() {
    // Holds only until SetBlend next writes "Blend".
    SetAnimatorFloat("Blend", 0.5f);
}

void Player::PlayAnim(const std::string& name) {
    if (engine::Animator* a = animator.Get()) {
        a->Play(name);
    }
}

void Player::SetSpline(engine::SplinePath* spline) {
    if (engine::SplinePathFollower* f = splineController.Get()) {
        f->SetSpline(spline);
    }
}

void Player::MoveControl() {
    if (EngineUtil::IsPointerOverUIElement() || !isCanMove) {
        return;
    }
    engine::Transform* self = transform();
    const float dt = engine::Time::DeltaTime();
    if (engine::Input::PointerHeld()) {
        tempMoveSpeed = moveSpeed;
        engine::Vec2 pointer = engine::Input::PointerPosition();
        startMousePos = engine::Vec3(pointer.x, pointer.y, 0.0f);
        // Any drag of a pixel or more in a frame is a full step; only smaller drags give fractions.
        const float d = std::clamp(startMousePos.x - lastMousePos.x, -1.0f, 1.0f);
        // Without sideways movement the drift stops at once. Otherwise it closes half the gap to
        // the target each frame: from rest, 0.5, 0.75, then 0.875 of a steady target.
        if (d == 0.0f) {
            swipDir = engine::Vec3(0.0f);
        } else {
            engine::Vec3 target = self->Right() * d * swipeSpeed * dt;
            swipDir = swipDir + (target - swipDir) * 0.5f;
            onSwipDirChanged.Raise(swipDir);
        }
        lastMousePos = startMousePos;

        engine::Vec3 f(0.0f);
        // On a trampoline or slide the forward part stays zero, so only the drag moves her.
        if (!isEnterTrampoline && !isSlide) {
            f = self->Forward() * tempMoveSpeed * dt;
        }
        moveDir = f + swipDir;
        // An absolute heading, not an added turn: with no drag it is the identity, so she eases
        // back to facing straight ahead.
        newRotation = engine::math::AngleAxis(d * newRotationY, engine::math::kUp);

        // On the log only the forward step is applied. The drag still reaches listeners through
        // onSwipDirChanged.
        if (isEnterSingleLogBridge) {
            if (isUpdatePos) {
                self->Translate(f, engine::Space::World);
            }
        } else if (isSlideway) {
            // The slideway carries the runner.
        } else if (isSlide) {
            // Here the child model moves instead of the root, and the collider has to be shifted
            // along with it.
            engine::Transform* model = child.Get();
            if (isUpdatePos && model) {
                model->Translate(moveDir, engine::Space::World);
                SetColliderCenterUnder(model->LocalPosition());
            }
        } else if (isUpdatePos) {
            self->Translate(moveDir, engine::Space::World);
        }

        if (!isSlide && !(isEnterSingleLogBridge && isSlideway)) {
            // The factor is the frame time, not clamped: the turn eases toward the drag.
            self->SetRotation(glm::slerp(self->Rotation(), newRotation, dt));
        }
        isMoving = true;
    }
    if (engine::Input::PointerReleased()) {
        lastMousePos = startMousePos;
        tempMoveSpeed = 0.0f;
        isMoving = false;
        // Done before the flying check below, so that letting go in the air still returns the
        // blend to idle.
        SetBlend();
    }
    if (isFlying) {
        return;
    }
    if (isEnterGlassBridge) {
        SetAnimatorBool("GlassBridgeWalk", isMoving);
    }
    SetBlend();
}

float Player::BodyFullness() const {
    // The clothing value counts to 100: 50 gives 0.5, and anything above 100 gives 1.
    return engine::math::Clamp01(GetClothingValue(BlendShape::Body) / 100.0f);
}

void Player::SetBlend() {
    engine::Animator* a = animator.Get();
    if (!a || !isCanBlend) {
        return;
    }
    // Standing is -1. Moving uses the fullness, with exactly 0 raised to 0.1, where the slim walk
    // sits; 0 itself would lie between idle and walk.
    float w = -1.0f;
    if (tempMoveSpeed > 0.0f) {
        w = BodyFullness();
        if (w == 0.0f) {
            w = 0.1f;
        }
    }
    a->SetFloat("Blend", w);
}

void Player::SetIdleBlend() {
    engine::Animator* a = animator.Get();
    if (!a || !isCanBlend) {
        return;
    }
    a->SetFloat("IdleBlend", BodyFullness());
}

// Limits world x only: with the default band, 1.7 becomes 1.5. If the limits are reversed, the
// result is xLimitMin. It does nothing while isUpdatePos is off, as then the steering doesn't move
// her either.
void Player::ClampPos() {
    if (!isUpdatePos) {
        return;
    }
    engine::Transform* self = transform();
    engine::Vec3 p = self->Position();
    // Not std::clamp: a template with the limits the wrong way round must not be undefined.
    const float x = std::max(xLimitMin, std::min(p.x, xLimitMax));
    // Writes the position only when x really changed.
    if (x != p.x) {
        self->SetPosition({x, p.y, p.z});
    }
}

void Player::VisitFields(engine::FieldVisitor& v) {
    // The base class's fields come first. What Init finds at run time, such as child and
    // splineController, is not visited here.
    Character::VisitFields(v);
    engine::Field(v, "skinnedMeshRenderer", skinnedMeshRenderer);
    engine::Field(v, "body", body);
    engine::Field(v, "rotateModel", rotateModel);
    engine::Field(v, "swipeSpeed", swipeSpeed);
    engine::Field(v, "clothings", clothings);
    engine::Field(v, "newMats", newMats);
    engine::Field(v, "shou_xigua_D", shou_xigua_D);
    engine::Field(v, "shou_chengzi_D", shou_chengzi_D);
    engine::Field(v, "da_pi_gu", da_pi_gu);
    engine::Field(v, "hairFXPos", hairFXPos);
    engine::Field(v, "movingBridgeSpeed", movingBridgeSpeed);
    engine::Field(v, "newRotationY", newRotationY);
    engine::Field(v, "skinModel", skinModel);
}
