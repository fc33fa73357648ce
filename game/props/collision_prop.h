#pragma once
/// `CollisionProp`: a solid block the runner cannot pass. While she touches it she is pushed away
/// from the contact point every physics step, and her own position update is held off until the
/// contact ends.

#include "game/props/prop.h"

class CollisionProp : public Prop {
    ENGINE_COMPONENT(CollisionProp)

protected:
    // The one-argument form keeps the base energy change.
    using Prop::OnCollisionPlayer;
    void OnCollisionPlayer(Player& player, engine::Vec3 hitPoint) override;
    void OnCollisionStayPlayer(Player& player, engine::Vec3 hitPoint) override;
    void OnCollisionExitPlayer(Player& player) override;

private:
    /// Pushes the runner away from `hitPoint`, in the ground plane.
    static void PushAway(Player& player, engine::Vec3 hitPoint);
};
