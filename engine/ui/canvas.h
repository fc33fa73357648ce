#pragma once
/// `Canvas`: the root of a screen-space UI. Its rectangle covers the screen in canvas units: the
/// reference resolution (1080 x 1920, portrait) scaled to the screen, blending the width and
/// height ratios logarithmically (`matchWidthOrHeight` 0 = match width, 1 = match height).
/// World positions under a canvas are screen pixels. Canvases draw by sort order, higher above.

#include "engine/core/type_registry.h"
#include "engine/math/types.h"

namespace engine {

class RectTransform;

class Canvas : public Behaviour {
    ENGINE_COMPONENT(Canvas)

    int sortingOrder = 0;
    Vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;

    /// Screen pixels per canvas unit.
    float ScaleFactor() const { return scaleFactor_; }
    /// The canvas rectangle in canvas units (origin at its bottom-left corner).
    Rect CanvasRect() const;
    RectTransform* GetRectTransform() const;
    /// True when no canvas sits above this one (its parents, if any, are plain objects): it
    /// covers the screen and draws on its own. A canvas below another follows that one's layout.
    bool IsRootCanvas() const;
    /// Fits the canvas to a screen of `width` x `height` pixels (the UI system calls it when the
    /// screen size changes).
    void FitToScreen(int width, int height);

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float scaleFactor_ = 1.0f;
    int fittedWidth_ = 0;
    int fittedHeight_ = 0;
};

} // namespace engine
