#include "game/runner/player.h"

#include "engine/anim/spline_path.h"
#include "engine/anim/spline_path_follower.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"

Player::Player() {
    moveSpeed = 15.0f;
    xLimitMin = -1.5f;
    xLimitMax = 1.5f;
}

void Player::Init() {}
void Player::Update() {}
void Player::SetIsCanMove(bool v) {
    isCanMove = v;
}
engine::Rigidbody* Player::Body() const {
    return body.Get();
}
engine::Transform* Player::HairFXPos() const {
    return hairFXPos.Get();
}
void Player::MoveAnim() {}
void Player::PlayAnim(const std::string&) {}
void Player::SetSpline(engine::SplinePath*) {}
void Player::RefreshOriginColors() {}
void Player::MoveControl() {}
void Player::SetBlend() {}
void Player::SetIdleBlend() {}
void Player::ClampPos() {}

void Player::VisitFields(engine::FieldVisitor& v) {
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
