#pragma once
/// `Fan`: blows the runner sideways while she is inside its air volume.

#include "game/props/prop.h"

class Fan : public Prop {
    ENGINE_COMPONENT(Fan)

    /// Push direction and strength (a multiple of her move speed, scaled by 0.1).
    engine::Vec3 dir{0.0f};

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnTriggerStayPlayer(Player& player) override;
};
