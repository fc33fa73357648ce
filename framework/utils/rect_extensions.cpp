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
    float x = Random::Range(rect.xMin() - e, rect.xMax() + e);
    float y = Random::Range(rect.yMin() - e, rect.yMax() + e);
    return {x, y};
}

engine::Rect RandomSubRect(const engine::Rect& rect, float width, float height) {
    float w = std::min(rect.width, width);
    float h = std::min(rect.height, height);
    float cx = Random::Range(rect.xMin() + w / 2.0f, rect.xMax() - w / 2.0f);
    float cy = Random::Range(rect.yMin() + h / 2.0f, rect.yMax() - h / 2.0f);
    return {cx - w / 2.0f, cy - h / 2.0f, w, h};
}

engine::Vec2 Clamp2(const engine::Rect& rect, engine::Vec2 point, float extendDistance) {
    float e = extendDistance;
    return {Clamp(point.x, rect.xMin() - e, rect.xMax() + e), Clamp(point.y, rect.yMin() - e, rect.yMax() + e)};
}

engine::Vec3 Clamp3(const engine::Rect& rect, engine::Vec3 point, float extendDistance) {
    engine::Vec2 xy = Clamp2(rect, {point.x, point.y}, extendDistance);
    return {xy.x, xy.y, point.z};
}

engine::Rect Extend(const engine::Rect& rect, float extendDistance) {
    float e = extendDistance;
    return engine::Rect::MinMax(rect.xMin() - e, rect.yMin() - e, rect.xMax() + e, rect.yMax() + e);
}

bool Contains(const engine::Rect& rect, engine::Vec2 point, float extendDistance) {
    float e = extendDistance;
    return point.x > rect.xMin() + e && point.y > rect.yMin() + e && point.x < rect.xMax() - e &&
           point.y < rect.yMax() - e;
}

std::array<engine::Vec2, 4> GetCornerPoints(const engine::Rect& rect) {
    return {engine::Vec2(rect.xMin(), rect.yMin()), engine::Vec2(rect.xMax(), rect.yMin()),
            engine::Vec2(rect.xMax(), rect.yMax()), engine::Vec2(rect.xMin(), rect.yMax())};
}

} // namespace TorvaneFramework::Runtime::Extensions
