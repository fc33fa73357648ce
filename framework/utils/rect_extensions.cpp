/*
 * Computes points and rectangles from a rectangle's edges, moved by a distance where one is given.
 * The two random functions each take two draws from the shared generator, the horizontal one
 * first, so their order is part of a seeded run's result.
 */
#include "framework/utils/rect_extensions.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/math/mathf.h"

namespace TorvaneFramework::Runtime::Extensions {

using engine::Random;
using engine::math::Clamp;

engine::Vec2 RandomPosition(const engine::Rect& rect, float extendDistance) {
    float e = extendDistance;
    // x is drawn before y, so a seeded run gives the same points.
    float x = Random::Range(rect.XMin() - e, rect.XMax() + e);
    float y = Random::Range(rect.YMin() - e, rect.YMax() + e);
    return {x, y};
}

engine::Rect RandomSubRect(const engine::Rect& rect, float width, float height) {
    float w = std::min(rect.width, width);
    float h = std::min(rect.height, height);
    // Draws the centre, kept half a size away from each edge. For x from 0 to 10 and width 4, cx
    // lies in 2 to 8 and the left edge in 0 to 6. A width of 25 is capped to 10, and both bounds
    // become 5.
    float cx = Random::Range(rect.XMin() + w / 2.0f, rect.XMax() - w / 2.0f);
    float cy = Random::Range(rect.YMin() + h / 2.0f, rect.YMax() - h / 2.0f);
    return {cx - w / 2.0f, cy - h / 2.0f, w, h};
}

engine::Vec2 Clamp2(const engine::Rect& rect, engine::Vec2 point, float extendDistance) {
    float e = extendDistance;
    return {Clamp(point.x, rect.XMin() - e, rect.XMax() + e), Clamp(point.y, rect.YMin() - e, rect.YMax() + e)};
}

engine::Vec3 Clamp3(const engine::Rect& rect, engine::Vec3 point, float extendDistance) {
    engine::Vec2 xy = Clamp2(rect, {point.x, point.y}, extendDistance);
    return {xy.x, xy.y, point.z};
}

engine::Rect Extend(const engine::Rect& rect, float extendDistance) {
    float e = extendDistance;
    return engine::Rect::MinMax(rect.XMin() - e, rect.YMin() - e, rect.XMax() + e, rect.YMax() + e);
}

bool Contains(const engine::Rect& rect, engine::Vec2 point, float extendDistance) {
    float e = extendDistance;
    // For x from 0 to 10 and a distance of 1, x = 1 is outside and 1.5 inside. At a distance of 5
    // nothing is inside.
    return point.x > rect.XMin() + e && point.y > rect.YMin() + e && point.x < rect.XMax() - e &&
           point.y < rect.YMax() - e;
}

std::array<engine::Vec2, 4> GetCornerPoints(const engine::Rect& rect) {
    return {engine::Vec2(rect.XMin(), rect.YMin()), engine::Vec2(rect.XMax(), rect.YMin()),
            engine::Vec2(rect.XMax(), rect.YMax()), engine::Vec2(rect.XMin(), rect.YMax())};
}

} // namespace TorvaneFramework::Runtime::Extensions
