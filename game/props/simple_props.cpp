// The simple props: each one's whole behaviour is one reaction to the runner.

#include <cmath>

#include "engine/core/world.h"
#include "game/camera/game_camera.h"
#include "game/props/clothing_prop.h"
#include "game/props/collision_prop.h"
#include "game/props/consumables.h"
#include "game/props/fan.h"
#include "game/props/obstacle.h"
#include "game/props/road.h"
#include "game/props/skin_peeler.h"
#include "game/runner/player.h"

// ---- Obstacle ----

void Obstacle::OnTriggerEnterPlayerAsync(Player& player) {
    Prop::OnTriggerEnterPlayerAsync(player);
    player.HitObstacle(impactForce);
}

// The base is visited first in each of these overrides; without that call the fields Prop itself
// declares would not reach the visitor.
void Obstacle::VisitFields(engine::FieldVisitor& v) {
    Prop::VisitFields(v);
    engine::Field(v, "impactForce", impactForce);
}

// ---- CollisionProp ----

void CollisionProp::PushAway(Player& player, engine::Vec3 hitPoint) {
    // Points from the contact to the runner, so the push leads away from the prop. With d = (0.3,
    // 0.4, 0) the length is 0.5, u is (0.6, 0.8, 0) and the push is (0.6, 0, 0): the more vertical
    // the offset, the weaker the push. A contact at her very position gives a zero push instead of
    // a division by zero.
    const engine::Vec3 d = player.transform()->Position() - hitPoint;
    const float length = glm::length(d);
    // Normalised in three dimensions, then flattened: the push is not re-normalised.
    const engine::Vec3 u = length > 0.00001f ? d / length : engine::Vec3(0.0f);
    player.AcceptanceResistance({u.x, 0.0f, u.z}, 1.0f, nullptr);
}

// Entry switches her position updating off and exit switches it on again, so the two must stay
// paired; the stay reaction between them only repeats the push.
void CollisionProp::OnCollisionPlayer(Player& player, engine::Vec3 hitPoint) {
    PushAway(player, hitPoint);
    player.SetIsUpdatePos(false);
}

void CollisionProp::OnCollisionStayPlayer(Player& player, engine::Vec3 hitPoint) {
    PushAway(player, hitPoint);
}

void CollisionProp::OnCollisionExitPlayer(Player& player) {
    player.SetIsUpdatePos(true);
}

// ---- Consumables ----

void Consumables::OnTriggerEnterPlayerAsync(Player& player) {
    Prop::OnTriggerEnterPlayerAsync(player);
    DestroyAsync(nullptr, nullptr);
}

// ---- Road ----

void Road::OnTriggerEnterPlayerAsync(Player& player) {
    Prop::OnTriggerEnterPlayerAsync(player);
    GameCamera::Instance().SetYOffset(up);
}

// Entry and exit write the same camera value. Leaving resets it to zero, not to whatever it was
// before entry.
void Road::OnTriggerExitPlayer(Player&) {
    GameCamera::Instance().SetYOffset(0.0f);
}

void Road::VisitFields(engine::FieldVisitor& v) {
    Prop::VisitFields(v);
    engine::Field(v, "up", up);
}

// ---- Fan ----

void Fan::OnTriggerStayPlayer(Player& player) {
    // The direction is passed on as set, without normalising, so its length counts as well as its
    // heading.
    player.AcceptanceResistance(dir, 0.1f, nullptr);
}

void Fan::VisitFields(engine::FieldVisitor& v) {
    Prop::VisitFields(v);
    engine::Field(v, "dir", dir);
}

// ---- ClothingProp ----

void ClothingProp::OnTriggerEnterPlayerAsync(Player& player) {
    // Unlike the other entry reactions here, this one does not call the base's, and makes the
    // shape change itself.
    if (clothingData) {
        player.AddClothing(*clothingData);
    }
    // The two branches exclude each other: the effect call receives the shape and value even for
    // None, while the direct call is skipped for None, which is -1 and no blend shape index.
    if (isApplyEffect) {
        player.ApplyClothingPropEffect(blendShape, blendShapeValue, big);
    } else if (blendShape != BlendShape::None) {
        player.SetClothingValue(blendShape, blendShapeValue);
    }
    if (parent) {
        parent->SetActive(false);
    }
    DestroyAsync(nullptr, nullptr);
}

void ClothingProp::DestroyAsync(engine::Transform*, engine::GameObject*) {
    Prop::DestroyAsync(nullptr, nullptr);
    // The base call may already have destroyed the object, so it is destroyed here only if still
    // alive. Both arguments of this override are ignored.
    if (gameObject()->IsAlive()) {
        engine::Destroy(gameObject());
    }
}

void ClothingProp::VisitFields(engine::FieldVisitor& v) {
    Prop::VisitFields(v);
    engine::Field(v, "clothingData", clothingData);
    engine::Field(v, "isApplyEffect", isApplyEffect);
    engine::Field(v, "parent", parent);
    engine::Field(v, "big", big);
}

// ---- SkinPeeler ----

void SkinPeeler::OnTriggerEnterPlayerAsync(Player& player) {
    Prop::OnTriggerEnterPlayerAsync(player);
    player.SkinPeeler(targetColor, skinPart, false);
    // Without the override flag the effect point passed is null; the parent is passed as null when
    // none is set.
    DestroyAsync(isOverrideFXPos ? player.HairFXPos() : nullptr, parent.Get());
}

void SkinPeeler::VisitFields(engine::FieldVisitor& v) {
    Prop::VisitFields(v);
    engine::Field(v, "targetColor", targetColor);
    engine::Field(v, "skinPart", skinPart);
    engine::Field(v, "isOverrideFXPos", isOverrideFXPos);
    engine::Field(v, "parent", parent);
}
