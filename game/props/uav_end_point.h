#pragma once
/// `UAVEndPoint`: where a drone flight ends. The runner who enters it lets go of the drone: gravity
/// takes her again (the runner's `EndFly`), the camera returns to the run shot and the drone stays
/// where it is.

#include "game/props/prop.h"

class UAVEndPoint : public Prop {
    ENGINE_COMPONENT(UAVEndPoint)

    /// Carried by the asset; read by no code.
    float up = 0.0f;

    /// The flight is over.
    bool End() const { return isEnd; }
    void SetEnd(bool v) { isEnd = v; }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnTriggerEnterPlayerAsync(Player& player) override;

private:
    bool isEnd = false;
};
