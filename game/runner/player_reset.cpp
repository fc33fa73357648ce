// Player: the reset between levels, back to the state right after set-up with no energy.

#include "engine/anim/animator.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/runner/player.h"

// Ends whatever feature she was in, then writes the plain state over it. The trampoline and bridge
// exits run early, so the flags, position and rotation assigned below them have the last word.
void Player::Clear() {
    currentBodyColor = originBodyColor;
    currentUnderwearColor = originBodyColor;
    isSingleLogBridgeDied = false;
    engine::Transform* self = transform();
    // Without a parent, the position and local rotation set below are not affected by whatever she
    // was attached to.
    self->Detach();
    gameObject()->SetActive(true);
    ExitTrampoline();
    ExitSingleLogBridge();
    SetAnimatorFloat("Blend", -1.0f);
    self->SetPosition({0.0f, 0.02f, 0.0f});
    isCanMove = true;
    SetBlend();
    self->SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (engine::Rigidbody* rb = body.Get()) {
        rb->SetUseGravity(true);
        rb->SetIsKinematic(false);
    }
    energy = 0.0f;
    if (engine::Transform* m = rotateModel.Get()) {
        m->SetRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    isEnterSingleLogBridge = false;
    currentBridgeAngle = 0.0f;
    isCanBlend = true;
    isFlying = false;
    isMoving = false;
    isUpdatePos = true;
    // `SlidewayGameOverAsync` keeps the collider off during its wait, so a reset may find it
    // disabled.
    SetColliderEnabled(true);
    hpMax = 0;
    atkMax = 0;
    SetAnimatorFloat("BattleResult", 0.0f);
    // Follows the reset of `hpMax`, so `hp` becomes 0 as well.
    hp = hpMax;
    PlayAnim("Idle");
    isUpdatePos = true;
    PlayAnim("Idle");
    ClearClothings();
    if (engine::SkinnedMeshRenderer* smr = skinnedMeshRenderer.Get()) {
        // Only blend shapes 0, 1 and 2 are cleared; further ones would keep their weight.
        for (int i = 0; i < 3; ++i) {
            smr->SetBlendShapeWeight(i, 0.0f);
        }
    }
}

engine::Transform* Player::CameraPoint() const {
    return transform();
}
