#include "game/runner/player.h"

void Player::EnterSlideway(engine::Transform&) {}
void Player::StaySlideway(engine::Transform&) {}
void Player::ExitSlideway() {}
void Player::SlidewayGameOver() {}
void Player::OnSlideway() {}
void Player::StartSlide(const std::string&, engine::Transform*& c) {
    c = nullptr;
}
void Player::EixtSlide(const std::string&) {}
void Player::StartFly() {}
void Player::EndFly() {}
void Player::Spone(int) {}
void Player::ExitSpone() {}
