#pragma once
/// Pointer events the event system delivers to UI components. A component implements the
/// interfaces it needs; events go to the first object up the hierarchy from the element under the
/// pointer that has a handler.

#include "engine/math/types.h"

namespace engine {

struct PointerEventData {
    Vec2 position{0};      // pixels, origin bottom-left
    Vec2 pressPosition{0}; // where the press began
    Vec2 delta{0};         // movement since the last event
    Vec2 scrollDelta{0};
    bool dragging = false;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
/// A press and a release over the same element.
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& e) = 0;
};

} // namespace engine
