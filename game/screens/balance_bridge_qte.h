#pragma once
/// `BalanceBridgeQTE`: the balance gauge; its needle follows the runner's roll on the single-log
/// bridge while the gauge is active.

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"

class BalanceBridgeQTE : public engine::Behaviour {
    ENGINE_COMPONENT(BalanceBridgeQTE)

    /// The needle.
    engine::Ref<engine::RectTransform> point;
    /// The arrow (not moved).
    engine::Ref<engine::RectTransform> arrow;
    /// Optional: the gauge's pictures, shown only while the current runner is on a single-log
    /// bridge (the needle follows her roll either way).
    engine::Ref<engine::GameObject> dial;

    /// The needle starts upright.
    void OnEnable() override;
    /// The needle turns half of the way toward the runner's bridge roll (about z) each frame.
    void Update() override;

    void VisitFields(engine::FieldVisitor& v) override;

private:
    void ShowDial();
};
