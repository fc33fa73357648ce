#pragma once
/// `Graphic`: base of everything a canvas draws (images, text). It has a colour and, when it is
/// a raycast target, takes part in the event system's hit tests.

#include <vector>

#include "engine/core/type_registry.h"
#include "engine/math/types.h"

namespace engine {

class Canvas;
class RectTransform;
class UiDrawList;

class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    /// Multiplied with `color` when drawing (buttons tint their graphic while pressed). Not saved.
    Color tint = Color::White();
    /// color x tint.
    Color DrawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }

    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    RectTransform* GetRectTransform() const;
    /// The canvas this graphic is drawn on (the nearest one up the hierarchy), or null.
    Canvas* GetCanvas() const;
    /// Whether a screen point hits this graphic (inside its rectangle and every mask above it).
    virtual bool HitTest(Vec2 screenPoint) const;
    /// Appends this graphic's drawing to `list` (world = screen pixels).
    virtual void Draw(UiDrawList& list) const = 0;

    void VisitFields(FieldVisitor& v) override;
};

} // namespace engine
