#pragma once
/// `UAV`: a drone that carries the runner. Entering its volume takes gravity away from her (the
/// runner's `StartFly`, steering stays on) and switches the camera to the drone shot; from then on,
/// late in every frame until its end point is reached, the drone model hangs above her at its own
/// height, turned as she is.

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "game/props/prop.h"
#include "game/props/uav_end_point.h"

class UAV : public Prop {
    ENGINE_COMPONENT(UAV)

    /// The landing prop of this flight.
    engine::Ref<UAVEndPoint> end;
    /// The drone model.
    engine::Ref<engine::Transform> uavModel;
    /// The runner being carried.
    engine::Ref<Player> player;

    void Start() override;
    /// Keeps the drone above the runner.
    void LateUpdate() override;

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnTriggerEnterPlayerAsync(Player& player) override;
};
