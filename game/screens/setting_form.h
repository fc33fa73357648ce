#pragma once
/// `SettingForm`: the settings screen (vibration switch).

#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "framework/ui/button_toggle.h"
#include "framework/ui/ui.h"

class SettingForm : public TorvaneFramework::Runtime::UI::UI {
    ENGINE_COMPONENT(SettingForm)

    engine::Ref<TorvaneFramework::Runtime::UI::ButtonToggle> shakeToggle;
    engine::Ref<engine::Button> infoBtn;
    engine::Ref<engine::Button> closeBtn;

    void Init() override;
    void Show(int millisecond = 0) override;
    void OnToggleValueChanged(bool isOn);
    void OnClose();

    void VisitFields(engine::FieldVisitor& v) override;
};
