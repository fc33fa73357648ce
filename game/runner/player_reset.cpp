#include "game/runner/player.h"

void Player::Clear() {}
engine::Transform* Player::CameraPoint() const {
    return nullptr;
}
