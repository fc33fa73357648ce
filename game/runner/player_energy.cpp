#include "game/runner/player.h"

void Player::InitEnergy(float v) {
    energy = v;
}
void Player::AddEnergy(BlendShape, float) {}
void Player::SetClothingValue(BlendShape, float) {}
float Player::GetClothingValue(BlendShape) const {
    return 0.0f;
}
void Player::AddClothing(const ClothingData&) {}
void Player::ClearClothings() {}
void Player::SkinPeeler(const engine::Color&, BodyPart, bool) {}
void Player::ApplyClothingPropEffect(BlendShape, float, bool) {}
