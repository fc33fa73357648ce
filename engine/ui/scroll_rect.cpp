/*
 * Turns drags and wheel steps into a scroll offset and moves the content by it. The offset is not
 * stored but derived from the content's anchored position relative to start_, which Start records.
 * Both input handlers go through SetScrollOffset, which clamps the offset.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void ScrollRect::Start() {
    if (content) {
        start_ = content->AnchoredPosition();
    }
}

// Converts pixel drags to canvas units: at scale 2, a 10 pixel drag scrolls 5 units. A scale of
// zero or less falls back to 1, so the division in OnDrag stays valid.
float ScrollRect::PixelsPerUnit() const {
    float s = transform()->LossyScale().y;
    return s > 0 ? s : 1.0f;
}

// Content 500 high in a 300 high view can scroll 200; content smaller than the view gives 0. A
// disabled axis also gives 0, so clamping holds it at the start position.
Vec2 ScrollRect::MaxOffset() const {
    auto* view = dynamic_cast<RectTransform*>(transform());
    if (!view || !content) {
        return Vec2(0);
    }
    Vec2 extra = content->Size() - view->Size();
    return Vec2(horizontal ? std::max(0.0f, extra.x) : 0.0f, vertical ? std::max(0.0f, extra.y) : 0.0f);
}

Vec2 ScrollRect::ScrollOffset() const {
    if (!content) {
        return Vec2(0);
    }
    // Vertical content scrolls up (its y grows), horizontal content scrolls left (its x shrinks).
    Vec2 d = content->AnchoredPosition() - start_;
    return Vec2(-d.x, d.y);
}

void ScrollRect::SetScrollOffset(Vec2 offset) {
    if (!content) {
        return;
    }
    Vec2 mx = MaxOffset();
    offset = glm::clamp(offset, Vec2(0), mx);
    // Inverse of the sign flip in ScrollOffset; the two must change together.
    Vec2 pos = start_ + Vec2(-offset.x, offset.y);
    // Input against an end that is already reached clamps to the same position and raises no
    // event.
    if (pos != content->AnchoredPosition()) {
        content->SetAnchoredPosition(pos);
        onValueChanged.Raise(pos);
    }
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
    dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    Vec2 d = e.delta / PixelsPerUnit();
    SetScrollOffset(ScrollOffset() + Vec2(horizontal ? -d.x : 0.0f, vertical ? d.y : 0.0f));
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(const PointerEventData& e) {
    // Wheel up (positive) moves toward the start, as in every scroll view.
    SetScrollOffset(ScrollOffset() + Vec2(horizontal ? e.scrollDelta.x * scrollSensitivity : 0.0f,
                                          vertical ? -e.scrollDelta.y * scrollSensitivity : 0.0f));
}

void ScrollRect::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    Field(v, "content", content);
    Field(v, "horizontal", horizontal);
    Field(v, "vertical", vertical);
    Field(v, "scrollSensitivity", scrollSensitivity);
}

} // namespace engine
