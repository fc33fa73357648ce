#pragma once
/// Helpers on rectangles: random points and sub-rectangles, clamping, growing and a strict
/// containment test, each with an optional distance e by which the rectangle is grown (or, for
/// Contains, shrunk). Random draws use the engine's shared generator.

#include <array>

#include "engine/math/types.h"

namespace TorvaneFramework::Runtime::Extensions {

/// A uniform point in the rectangle grown by extendDistance on every side.
engine::Vec2 RandomPosition(const engine::Rect& rect, float extendDistance = 0.0f);

/// A width x height rectangle (each capped at the rectangle's own size) at a uniform position
/// fully inside rect.
engine::Rect RandomSubRect(const engine::Rect& rect, float width, float height);

/// The point clamped into the rectangle grown by extendDistance; Clamp3 passes z unchanged.
engine::Vec2 Clamp2(const engine::Rect& rect, engine::Vec2 point, float extendDistance = 0.0f);
engine::Vec3 Clamp3(const engine::Rect& rect, engine::Vec3 point, float extendDistance = 0.0f);

/// The rectangle grown by extendDistance on all four sides.
engine::Rect Extend(const engine::Rect& rect, float extendDistance);

/// True only when the point lies strictly inside the rectangle shrunk by extendDistance: a point
/// on the (shrunk) border is outside.
bool Contains(const engine::Rect& rect, engine::Vec2 point, float extendDistance = 0.0f);

/// The corners in the order (xMin, yMin), (xMax, yMin), (xMax, yMax), (xMin, yMax).
std::array<engine::Vec2, 4> GetCornerPoints(const engine::Rect& rect);

} // namespace TorvaneFramework::Runtime::Extensions
