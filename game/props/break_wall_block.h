#pragma once
/// `BreakWallBlock`: one loose block of a break wall, a rigid body with a solid collider. When the
/// runner runs into it, an intact wall's block is pushed a little into the wall and the wall is
/// told (`BreakWall::HitPlayer`); a broken wall's block flies out (an impulse) as she punches.

#include "engine/core/ref.h"
#include "engine/physics/rigidbody.h"
#include "game/props/prop.h"

class BreakWall;

class BreakWallBlock : public Prop {
    ENGINE_COMPONENT(BreakWallBlock)

    /// The block's rigid body (its own, taken when it wakes if the asset leaves it empty).
    engine::Ref<engine::Rigidbody> body;
    /// The wall it belongs to, set by the wall.
    engine::Ref<BreakWall> breakWall;

    void Awake() override;
    void SetWall(BreakWall& wall);

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnCollisionPlayer(Player& player) override;
    using Prop::OnCollisionPlayer;
};
