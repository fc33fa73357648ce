/*
 * Turns pointer events into a pressed flag, a tint and click events. Presses, releases, disabling
 * and changes of interactability update the flags first and then call ApplyTint, which works out
 * the tint afresh from them. Clicks raise the element's own event before the shared onAnyClick.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic) {
        targetGraphic = GetComponent<Graphic>();
    }
    ApplyTint();
}

void Selectable::SetInteractable(bool v) {
    interactable_ = v;
    if (!v) {
        pressed_ = false;
    }
    ApplyTint();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!interactable_) {
        return;
    }
    pressed_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnDisable() {
    // Drops a press in progress, so the element does not look pressed when it is enabled again.
    pressed_ = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    if (Graphic* g = targetGraphic.Get()) {
        g->tint = !interactable_ ? disabledColor : (pressed_ ? pressedColor : normalColor);
    }
}

void Selectable::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    Field(v, "interactable", interactable_);
    Field(v, "targetGraphic", targetGraphic);
    Field(v, "normalColor", normalColor);
    Field(v, "pressedColor", pressedColor);
    Field(v, "disabledColor", disabledColor);
}

void Button::OnPointerClick(const PointerEventData&) {
    if (Interactable() && IsActiveAndEnabled()) {
        onClick.Raise();
        onAnyClick.Raise(*this);
    }
}

void Toggle::Start() {
    // VisitFields sets isOn_ without touching the graphic, so a loaded state is first shown here.
    ShowState();
}

void Toggle::SetIsOn(bool on) {
    // A handler of onValueChanged that sets the same value again ends here instead of recursing.
    if (on == isOn_) {
        return;
    }
    isOn_ = on;
    ShowState();
    onValueChanged.Raise(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowState();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (Interactable() && IsActiveAndEnabled()) {
        SetIsOn(!isOn_);
        onAnyClick.Raise(*this);
    }
}

void Toggle::ShowState() {
    if (Graphic* g = graphic.Get()) {
        // Switches the graphic's whole object, so on the toggle's own object turning off would
        // deactivate the toggle too.
        g->gameObject()->SetActive(isOn_);
    }
}

void Toggle::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    Field(v, "isOn", isOn_);
    Field(v, "graphic", graphic);
}

} // namespace engine
