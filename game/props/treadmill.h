#pragma once
/// `Treadmill`: a belt running against the runner. While she is on it she is pushed back at 0.4 of
/// her move speed and loses `AddEnergyNum` energy every `DotTime` seconds.

#include "game/props/prop.h"

class Treadmill : public Prop {
    ENGINE_COMPONENT(Treadmill)

    /// Energy added at each tick (negative drains).
    float AddEnergyNum = -2.0f;
    /// Time since the last tick; carried over between visits.
    float DotTimer = 0.0f;
    /// Seconds between ticks.
    float DotTime = 0.25f;

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnTriggerEnterPlayerAsync(Player& player) override;
    void OnTriggerStayPlayer(Player& player) override;
    void OnTriggerExitPlayer(Player& player) override;
};
