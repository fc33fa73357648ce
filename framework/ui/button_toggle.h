#pragma once
/// `ButtonToggle`: a two-state button; `on` is shown while it is on, `off` while it is off.

#include "engine/core/event.h"
#include "engine/core/type_registry.h"

namespace engine {
class Button;
}

namespace TorvaneFramework::Runtime::UI {

class ButtonToggle : public engine::Behaviour {
    ENGINE_COMPONENT(ButtonToggle)

    engine::Ref<engine::GameObject> off;
    engine::Ref<engine::GameObject> on;
    engine::Ref<engine::Button> button;
    bool isOn = false;
    engine::Event<bool> onValueChanged;

    bool IsOn() const { return isOn; }
    /// Sets the state and raises onValueChanged, also when the value did not change.
    void SetIsOn(bool v);
    void OnClick();
    void Start() override;
    void VisitFields(engine::FieldVisitor& v) override;
};

} // namespace TorvaneFramework::Runtime::UI
