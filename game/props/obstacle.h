#pragma once
/// `Obstacle`: a barrier on the track. Running into its trigger volume makes the prop's energy
/// change and knocks the runner back along the track by `impactForce`. It stays in place and acts
/// on every entry.

#include "game/props/prop.h"

class Obstacle : public Prop {
    ENGINE_COMPONENT(Obstacle)

    /// How far the runner is thrown back.
    float impactForce = 0.0f;

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnTriggerEnterPlayerAsync(Player& player) override;
};
