#pragma once
/// `Consumables`: a pick-up (food, junk, weights). Taking it makes the prop's energy change once;
/// the pick-up disappears at once and its destroy effect plays where it stood.

#include "game/props/prop.h"

class Consumables : public Prop {
    ENGINE_COMPONENT(Consumables)

protected:
    void OnTriggerEnterPlayerAsync(Player& player) override;
};
