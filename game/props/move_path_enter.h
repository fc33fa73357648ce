#pragma once
/// `MovePathEnter`: the start of a swim path. The runner who enters it starts swimming (the
/// runner's `StartSlide`), and the prop tells its listeners (the path's `MovePath`), which hand her
/// the path's spline.

#include <string>

#include "engine/core/event.h"
#include "engine/core/transform.h"
#include "game/props/prop.h"

class MovePathEnter : public Prop {
    ENGINE_COMPONENT(MovePathEnter)

    /// Passed to the runner's `StartSlide`.
    std::string animName = "Swim";
    /// Raised on entry with the runner and her model node.
    engine::Event<Player&, engine::Transform*> onEnter;

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnTriggerEnterPlayerAsync(Player& player) override;
};
