#pragma once
/// `MovePath`: links a swim path's entry to its spline. When the runner enters the path's
/// `MovePathEnter`, her spline follower is handed this path's spline and carries her along it.
/// A plain scene component, not a prop.

#include <vector>

#include "engine/anim/spline_path.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "game/props/move_path_enter.h"
#include "game/props/move_path_exit.h"

class Player;

class MovePath : public engine::Behaviour {
    ENGINE_COMPONENT(MovePath)

    /// The entry prop of this path.
    engine::Ref<MovePathEnter> movePathEnter;
    /// The path the runner's spline follower takes.
    engine::Ref<engine::SplinePath> spline;
    /// The runner on the path.
    engine::Ref<Player> player;
    /// The designer's nodes along the path and its exit prop: kept with the asset, read by no code.
    std::vector<engine::Ref<engine::Transform>> points;
    engine::Ref<MovePathExit> movePathExit;

    /// Subscribes to the entry's `onEnter`.
    void Start() override;
    /// The runner entered: she takes this path's spline.
    void OnEnter(Player& player, engine::Transform* model);

    void VisitFields(engine::FieldVisitor& v) override;
};
