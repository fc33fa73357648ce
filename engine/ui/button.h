#pragma once
/// `Selectable`, `Button` and `Toggle`: interactive elements. While pressed, the target graphic is
/// tinted with the pressed colour; a non-interactable element shows the disabled tint and ignores
/// the pointer. A click is a press and a release over the same element.

#include "engine/core/event.h"
#include "engine/core/type_registry.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class Graphic;

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    /// Raised after every click that an interactable, enabled button or toggle takes (after its
    /// own event), with the element: for feedback that every button shares, such as a tap sound.
    /// Handlers bound to an owner are dropped with it, like those of any event.
    static inline Event<Selectable&> onAnyClick;

    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool v);
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void Awake() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

protected:
    void ApplyTint();

private:
    bool interactable_ = true;
    bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Button)
    /// Raised on every click of an interactable, enabled button.
    Event<> onClick;
    void OnPointerClick(const PointerEventData& e) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Toggle)
    /// Shown while the toggle is on.
    Ref<Graphic> graphic;
    Event<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    /// Changes the state and raises onValueChanged when it changed.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(const PointerEventData& e) override;
    void Start() override;
    void VisitFields(FieldVisitor& v) override;

private:
    void ShowState();
    bool isOn_ = false;
};

} // namespace engine
