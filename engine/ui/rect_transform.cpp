/*
 * Derives a UI element's rectangle from its parent's each time it is asked for, storing only the
 * layout inputs and the local position. The anchored position is not stored either: it is the
 * local position minus the anchor reference. A change to anchors, pivot or size moves that
 * reference for the element or its descendants, so those setters go through ChangeKeepingLayout,
 * which records the anchored positions first and then rewrites the local positions parent first.
 */
#include "engine/ui/rect_transform.h"

#include <utility>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

namespace {
// Null for a root or a plain Transform parent; the parent size and minimum then count as zero, so
// anchors have no effect and sizeDelta alone gives the size.
const RectTransform* ParentRect(const Transform* t) {
    return t ? dynamic_cast<const RectTransform*>(t) : nullptr;
}
} // namespace

Vec2 RectTransform::ParentSize() const {
    const RectTransform* p = ParentRect(Parent());
    return p ? p->GetRect().Size() : Vec2(0.0f);
}

Vec2 RectTransform::ParentMin() const {
    const RectTransform* p = ParentRect(Parent());
    return p ? p->GetRect().Min() : Vec2(0.0f);
}

// With anchors 0 and 1, pivot 0.5 and a 200 wide parent whose minimum is -100, the reference is
// -100 + 0.5 * 200 = 0, the parent's middle.
Vec2 RectTransform::AnchorReference() const {
    Vec2 ps = ParentSize();
    Vec2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return ParentMin() + a * ps;
}

// The pivot is the local origin: anchors 0 to 1, a 200 wide parent and sizeDelta -20 give a width
// of 180, running from -90 to 90 with pivot 0.5.
Rect RectTransform::GetRect() const {
    Vec2 size = (anchorMax_ - anchorMin_) * ParentSize() + sizeDelta_;
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

Vec2 RectTransform::AnchoredPosition() const {
    return Vec2(LocalPosition()) - AnchorReference();
}

// Keeps z, and writes the local position only when x or y really differs.
void RectTransform::ApplyReference(Vec2 anchored) {
    Vec2 p = AnchorReference() + anchored;
    Vec3 lp = LocalPosition();
    if (lp.x != p.x || lp.y != p.y) {
        SetLocalPosition(Vec3(p, lp.z));
    }
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    ApplyReference(p);
}

void RectTransform::SetAnchorMin(Vec2 v) {
    SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(Vec2 v) {
    SetAnchors(anchorMin_, v);
}

// Adds each element before its descendants, the order the re-apply loop relies on. Descent stops
// at a child that is no RectTransform, since rectangles below it see a zero-sized parent and
// cannot be affected.
void RectTransform::CaptureSubtree(std::vector<std::pair<RectTransform*, Vec2>>& out) {
    for (Transform* c : Children()) {
        if (auto* rc = dynamic_cast<RectTransform*>(c)) {
            out.emplace_back(rc, rc->AnchoredPosition());
            rc->CaptureSubtree(out);
        }
    }
}

template <class F> void RectTransform::ChangeKeepingLayout(F change) {
    // Every element keeps its anchored position: capture the subtree before the change and
    // re-apply it top-down afterwards (a child's reference depends on its parent's new rectangle).
    std::vector<std::pair<RectTransform*, Vec2>> subtree;
    CaptureSubtree(subtree);
    // Has to be read before change() runs, because it is computed from the very values being
    // changed.
    Vec2 anchored = AnchoredPosition();
    change();
    ApplyReference(anchored);
    for (auto& [rt, pos] : subtree) {
        rt->ApplyReference(pos);
    }
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    ChangeKeepingLayout([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}

void RectTransform::SetPivot(Vec2 v) {
    ChangeKeepingLayout([&] { pivot_ = v; });
}

void RectTransform::SetSizeDelta(Vec2 v) {
    if (v == sizeDelta_) {
        return;
    }
    ChangeKeepingLayout([&] { sizeDelta_ = v; });
}

// Solves the size formula for sizeDelta: a size of 150 with anchors 0 to 1 in a 200 wide parent
// gives 150 - 200 = -50. The other axis is left as it was.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Vec2 sd = sizeDelta_;
    Vec2 ps = ParentSize();
    sd[axis] = size - (anchorMax_[axis] - anchorMin_[axis]) * ps[axis];
    SetSizeDelta(sd);
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    Rect r = GetRect();
    out[0] = TransformPoint(Vec3(r.XMin(), r.YMin(), 0));
    out[1] = TransformPoint(Vec3(r.XMin(), r.YMax(), 0));
    out[2] = TransformPoint(Vec3(r.XMax(), r.YMax(), 0));
    out[3] = TransformPoint(Vec3(r.XMax(), r.YMin(), 0));
}

bool RectTransform::ContainsWorldPoint(Vec2 p) const {
    // Project the screen point onto the element's plane along the view axis (z).
    Vec3 local = InverseTransformPoint(Vec3(p, Position().z));
    Rect r = GetRect();
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

void RectTransform::OnParentChanged() {
    // The local pose stays as SetParent left it; the anchored position follows from it.
}

// The anchored position is copied out before the fields are visited, as new anchors would change
// the derived value. Applying it last uses the final anchors and pivot, and the parent's rectangle
// as it is at that moment.
void RectTransform::VisitFields(FieldVisitor& v) {
    Transform::VisitFields(v);
    // Written and read as the layout model's values; the local position follows from them.
    Vec2 anchored = AnchoredPosition();
    Field(v, "anchorMin", anchorMin_);
    Field(v, "anchorMax", anchorMax_);
    Field(v, "pivot", pivot_);
    Field(v, "sizeDelta", sizeDelta_);
    Field(v, "anchoredPosition", anchored);
    ApplyReference(anchored);
}

} // namespace engine
