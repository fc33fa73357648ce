#pragma once
/// `MovePathExit`: the end of a swim path. The runner who enters it stops swimming and her spline
/// follower lets go of her (the runner's `EixtSlide`).

#include <string>

#include "game/props/prop.h"

class MovePathExit : public Prop {
    ENGINE_COMPONENT(MovePathExit)

    /// Passed to the runner's `EixtSlide`.
    std::string animName = "Idle";

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnTriggerEnterPlayerAsync(Player& player) override;
};
