#pragma once
/// `BalanceBridgeQTE`: the balance gauge; its needle follows the runner's roll on the single-log
/// bridge while the gauge is active.

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"

class BalanceBridgeQTE : public engine::Behaviour {
    ENGINE_COMPONENT(BalanceBridgeQTE)

    /// The needle.
    engine::Ref<engine::RectTransform> point;
    /// The arrow (not moved).
    engine::Ref<engine::RectTransform> arrow;

    void OnEnable() override;
    void Update() override;

    void VisitFields(engine::FieldVisitor& v) override;
};
