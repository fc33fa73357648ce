#pragma once
/// `SlidewayExit`: the end of a slideway. When the runner leaves its volume she hops off the
/// chute (the runner's `ExitSlideway`) and the slideway stops carrying her.

#include "game/props/prop.h"

class SlidewayExit : public Prop {
    ENGINE_COMPONENT(SlidewayExit)

    /// The runner has left the slideway.
    bool isExit = false;

    bool IsExit() const { return isExit; }

protected:
    void OnTriggerExitPlayer(Player& player) override;
};
