#pragma once
/// `RectTransform`: the transform of a UI element. Its rectangle follows the parent's rectangle
/// through anchors (fractions of the parent's size), a pivot, an anchored position and a size
/// delta, as in the usual UI layout model:
///
///   size            = (anchorMax - anchorMin) * parentSize + sizeDelta
///   local position  = parentRect.min + lerp(anchorMin, anchorMax, pivot) * parentSize + anchoredPosition
///
/// Under a screen-space canvas, world positions are screen pixels (origin bottom-left).

#include <utility>
#include <vector>

#include "engine/core/transform.h"

namespace engine {

class RectTransform : public Transform {
    ENGINE_COMPONENT(RectTransform)

    Vec2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vec2 v);
    Vec2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vec2 v);
    /// Both anchors at once (keeps the anchored position).
    void SetAnchors(Vec2 min, Vec2 max);
    Vec2 Pivot() const { return pivot_; }
    void SetPivot(Vec2 v);
    /// Position of the pivot relative to the anchor reference point.
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    Vec2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 v);
    /// Sets the size along one axis (0 = x, 1 = y) whatever the anchors are.
    void SetSizeWithCurrentAnchors(int axis, float size);

    /// The rectangle in local space (relative to the pivot).
    Rect GetRect() const;
    /// Size of the rectangle.
    Vec2 Size() const { return GetRect().Size(); }
    /// The four corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec3 out[4]) const;
    /// True when the world point (z ignored) lies inside the rectangle.
    bool ContainsWorldPoint(Vec2 p) const;

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnParentChanged() override;

private:
    Vec2 ParentSize() const;
    Vec2 ParentMin() const;
    Vec2 AnchorReference() const;
    void ApplyReference(Vec2 anchored);
    void CaptureSubtree(std::vector<std::pair<RectTransform*, Vec2>>& out);
    template <class F> void ChangeKeepingLayout(F change);

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100.0f, 100.0f};
};

} // namespace engine
