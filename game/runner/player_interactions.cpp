#include "game/runner/player.h"

#include "game/props/prop.h"

void Player::HitObstacle(float, std::function<void()>) {}
void Player::AcceptanceResistance(engine::Vec3, float, Prop*) {}
engine::Task<> Player::PunchAss(float) {
    co_return;
}
void Player::PunchinWall() {}
void Player::Die() {}
void Player::EnterGlassBridge() {}
void Player::ExitGlassBridge() {}
void Player::EnterSingleLogBridge() {}
void Player::StaySingleLogBridge(Prop&) {}
void Player::ExitSingleLogBridge() {}
void Player::UpdateBridgeAngle() {}
void Player::EnterTrampoline() {}
void Player::ExitTrampoline() {}
void Player::EnterTreadmill() {}
void Player::ExitTreadmill() {}
void Player::SetAnimatorSpeed(float) {}
