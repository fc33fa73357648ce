/*
 * Fits root canvases to the screen and answers which graphics a screen point hits. FitToScreen
 * gives the root transform a scale and position that make world positions beneath it equal screen
 * pixels. Graphic::HitTest and Mask::ScreenRect rely on that when they compare screen points with
 * world corners. Canvases register with the UI system while they are enabled.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

// Canvas ----------------------------------------------------------------------------------------

RectTransform* Canvas::GetRectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

Rect Canvas::CanvasRect() const {
    RectTransform* rt = GetRectTransform();
    if (!rt) {
        return {};
    }
    Vec2 s = rt->Size();
    return Rect(0, 0, s.x, s.y);
}

void Canvas::FitToScreen(int width, int height) {
    fittedWidth_ = width;
    fittedHeight_ = height;
    float w = static_cast<float>(width);
    float h = static_cast<float>(height);
    float lw = std::log2(w / referenceResolution.x);
    float lh = std::log2(h / referenceResolution.y);
    // Blends the logarithms so that opposite ratios cancel out: at match 0.5, a screen of 2160 x
    // 960 against 1080 x 1920 has ratios 2 and 0.5, logarithms 1 and -1, and so scale 1, where a
    // plain average would give 1.25. Width, height and both reference sizes must be above zero for
    // the logarithms to be finite.
    scaleFactor_ = std::exp2(lw + (lh - lw) * matchWidthOrHeight);
    RectTransform* rt = GetRectTransform();
    if (!rt) {
        return;
    }
    // The scale factor is already stored by now, so a nested canvas has one too; only its
    // rectangle is left alone.
    if (!IsRootCanvas()) {
        return; // nested canvases follow their parent's layout
    }
    rt->SetAnchors(Vec2(0), Vec2(0));
    rt->SetPivot(Vec2(0.5f));
    rt->SetSizeDelta(Vec2(w, h) / scaleFactor_);
    rt->SetLocalScale(Vec3(scaleFactor_, scaleFactor_, 1.0f));
    rt->SetLocalRotation(Quat(1, 0, 0, 0));
    // With the pivot in the middle, half the screen size puts the bottom-left corner at pixel (0,
    // 0).
    rt->SetLocalPosition(Vec3(w * 0.5f, h * 0.5f, 0.0f));
}

bool Canvas::IsRootCanvas() const {
    for (Transform* t = transform()->Parent(); t; t = t->Parent()) {
        if (t->gameObject()->GetComponent<Canvas>()) {
            return false;
        }
    }
    return true;
}

void Canvas::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    Field(v, "sortingOrder", sortingOrder);
    Field(v, "referenceResolution", referenceResolution);
    Field(v, "matchWidthOrHeight", matchWidthOrHeight);
}

void Canvas::OnEnable() {
    UISystem::Current().Register(this);
    FitToScreen(Screen::Width(), Screen::Height());
}

void Canvas::OnDisable() {
    // The world or its UI system may be absent here; then there is nothing to unregister from.
    if (World* w = GetWorld()) {
        if (auto* s = w->GetSystem<UISystem>()) {
            s->Unregister(this);
        }
    }
}

// Graphic ---------------------------------------------------------------------------------------

RectTransform* Graphic::GetRectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

Canvas* Graphic::GetCanvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

bool Graphic::HitTest(Vec2 p) const {
    RectTransform* rt = GetRectTransform();
    if (!rt || !rt->ContainsWorldPoint(p)) {
        return false;
    }
    // The walk starts at the parent, so a mask on the graphic's own object does not limit its
    // hits.
    for (Transform* t = rt->Parent(); t; t = t->Parent()) {
        if (auto* m = t->gameObject()->GetComponent<Mask>(); m && m->IsActiveAndEnabled()) {
            if (!m->ScreenRect().Contains(p)) {
                return false;
            }
        }
    }
    return true;
}

void Graphic::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    Field(v, "color", color);
    Field(v, "raycastTarget", raycastTarget);
}

// Mask ------------------------------------------------------------------------------------------

Rect Mask::ScreenRect() const {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) {
        return {};
    }
    Vec3 c[4];
    rt->GetWorldCorners(c);
    // Rotation or a negative scale can make any corner the outermost, so all four are compared. A
    // rotated mask yields its bounding box: a 100 x 100 square turned by 45 degrees covers about
    // 141 x 141.
    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    float x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    float y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return Rect::MinMax(x0, y0, x1, y1);
}

} // namespace engine
