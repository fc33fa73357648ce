#pragma once
/// `Road`: a raised piece of track. While the runner is on it the follow camera follows her height.

#include "game/props/prop.h"

class Road : public Prop {
    ENGINE_COMPONENT(Road)

    /// Handed to the follow camera on entry; any non-zero value makes it follow her height.
    float up = 0.0f;

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnTriggerEnterPlayerAsync(Player& player) override;
    void OnTriggerExitPlayer(Player& player) override;
};
