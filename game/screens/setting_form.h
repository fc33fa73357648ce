#pragma once
/// `SettingForm`: the settings screen (vibration switch).

#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "framework/ui/button_toggle.h"
#include "framework/ui/ui.h"

class SettingForm : public TorvaneFramework::Runtime::UI::UI {
    ENGINE_COMPONENT(SettingForm)

    /// The vibration switch.
    engine::Ref<TorvaneFramework::Runtime::UI::ButtonToggle> shakeToggle;
    /// The sound and music switches next to it (on = not muted), through the audio controller.
    engine::Ref<TorvaneFramework::Runtime::UI::ButtonToggle> soundToggle;
    engine::Ref<TorvaneFramework::Runtime::UI::ButtonToggle> musicToggle;
    engine::Ref<engine::Button> infoBtn;
    engine::Ref<engine::Button> closeBtn;

    void Init() override;
    void Show(int millisecond = 0) override;
    /// The vibration switch changed: stores the flag; switching on plays one light pulse.
    void OnToggleValueChanged(bool isOn);
    /// The sound or music switch changed: unmutes (on) or mutes (off) that kind of audio.
    void OnSoundToggleValueChanged(bool isOn);
    void OnMusicToggleValueChanged(bool isOn);
    void OnClose();

    void VisitFields(engine::FieldVisitor& v) override;
};
