/*
 * Flips a stored flag on each click of the button on the same object, shows one of two optional
 * objects to match, and reports the state to subscribers. Clicks count only after Start has
 * subscribed; Start leaves the two objects as they are.
 */
#include "framework/ui/button_toggle.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"

namespace TorvaneFramework::Runtime::UI {

void ButtonToggle::Start() {
    button = GetComponent<engine::Button>();
    if (button) {
        button->onClick.Subscribe(this, [this] { OnClick(); });
    }
}

void ButtonToggle::OnClick() {
    isOn = !isOn;
    if (on) {
        on->SetActive(isOn);
    }
    if (off) {
        off->SetActive(!isOn);
    }
    // Raised last, so subscribers find the flag and both objects already switched.
    onValueChanged.Raise(isOn);
}

void ButtonToggle::SetIsOn(bool v) {
    isOn = v;
    if (on) {
        on->SetActive(v);
    }
    if (off) {
        off->SetActive(!v);
    }
    onValueChanged.Raise(v);
}

void ButtonToggle::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "off", off);
    engine::Field(v, "on", on);
    engine::Field(v, "isOn", isOn);
}

} // namespace TorvaneFramework::Runtime::UI
