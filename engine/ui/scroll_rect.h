#pragma once
/// `ScrollRect`: a scroll view. Dragging inside it or turning the mouse wheel over it moves its
/// `content` rectangle within the view's own rectangle (the viewport, usually with a `Mask`);
/// movement is clamped so the content never leaves a gap at either end.

#include "engine/core/event.h"
#include "engine/core/type_registry.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
    ENGINE_COMPONENT(ScrollRect)

    Ref<RectTransform> content;
    bool horizontal = false;
    bool vertical = true;
    /// Canvas units scrolled per wheel step.
    float scrollSensitivity = 60.0f;
    /// Raised with the content's anchored position whenever it moves.
    Event<Vec2> onValueChanged;

    /// How far the content is scrolled from its start (canvas units, positive = toward the end).
    Vec2 ScrollOffset() const;
    void SetScrollOffset(Vec2 offset);
    /// The largest offset along each axis.
    Vec2 MaxOffset() const;
    bool Dragging() const { return dragging_; }

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnScroll(const PointerEventData& e) override;
    void Start() override;
    void VisitFields(FieldVisitor& v) override;

private:
    float PixelsPerUnit() const;
    Vec2 start_{0};
    bool dragging_ = false;
};

} // namespace engine
