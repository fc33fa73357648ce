#pragma once
/// `LoseForm`: the lose screen of a failed run.

#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "framework/ui/ui.h"

class LoseForm : public TorvaneFramework::Runtime::UI::UI {
    ENGINE_COMPONENT(LoseForm)

    engine::Ref<engine::Button> returnBtn;

    void Init() override;
    void OnPreShow() override;
    void Show(int millisecond = 0) override;
    /// Closes the screen and takes its MREC off the screen.
    void Close(int millisecond = 0) override;
    void OnReturn();

    void VisitFields(engine::FieldVisitor& v) override;
};
