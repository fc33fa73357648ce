#pragma once
/// `LoadingView`: the loading overlay of the game scene (`GameCtr::loading`). Its bar grows with
/// the controller's start-up progress (the package's initialisation, then the steps after it) and
/// its caption shows the share; the controller hides the overlay when start-up has finished.

#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

class LoadingView : public engine::Behaviour {
    ENGINE_COMPONENT(LoadingView)

    /// The bar's fill: its right edge (anchor) moves from the left to the right of its parent.
    engine::Ref<engine::RectTransform> fill;
    /// Shows "Loading... N%".
    engine::Ref<engine::Text> caption;
    /// The share shown now; it eases toward the controller's progress so the bar moves smoothly.
    float shown = 0.0f;

    void Update() override;
    /// Shows `amount` (0 to 1) at once.
    void Show(float amount);

    void VisitFields(engine::FieldVisitor& v) override;
};
