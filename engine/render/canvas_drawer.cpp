/*
 * Turns rectangles, images, partly filled quads and nine-part sliced images into triangles, and
 * keeps the clip stack. Shapes end in DrawTriangles with their positions already passed through
 * the current transform, while clip changes are reported through OnClipChanged. Partial fills are
 * first described as a polygon in the unit square and then mapped onto the quad, so one set of
 * fill shapes serves quads of any form. Corner order is the same throughout: bottom-left,
 * top-left, top-right, bottom-right.
 */
#include "engine/render/canvas_drawer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// Corner order matches CanvasQuad's corners and uvs, which the interpolation weights and the
// two-triangle index lists rely on.
const Vec2 kUnitSquare[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

// Where a ray from `c` (inside the unit square) at `degrees` leaves the square.
Vec2 BoundaryPoint(Vec2 c, float degrees) {
    float rad = degrees * 3.14159265358979f / 180.0f;
    Vec2 d(std::cos(rad), std::sin(rad));
    // t becomes the distance to the nearest side the ray heads for. From the centre at 45 degrees
    // both sides give about 0.707, which lands on (1, 1).
    float t = 1e30f;
    // The threshold treats nearly axis-parallel rays as parallel. At 90 degrees the cosine is a
    // tiny non-zero number; from a corner with x = 0 a negative one would give t = 0 and collapse
    // the ray onto its start.
    if (d.x > 1e-6f) {
        t = std::min(t, (1.0f - c.x) / d.x);
    } else if (d.x < -1e-6f) {
        t = std::min(t, -c.x / d.x);
    }
    if (d.y > 1e-6f) {
        t = std::min(t, (1.0f - c.y) / d.y);
    } else if (d.y < -1e-6f) {
        t = std::min(t, -c.y / d.y);
    }
    Vec2 p = c + d * t;
    return glm::clamp(p, Vec2(0.0f), Vec2(1.0f));
}

// fmod keeps the sign of its input, so -90 needs the extra turn to become 270.
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}

// Returns the centre, the start point on the boundary, the square corners passed on the way, and
// the end point. From the middle, starting at 270 and sweeping 90 clockwise, that is (0.5, 0.5),
// (0.5, 0), (0, 0), (0, 0.5). The centre must come first because DrawPolygonFan builds every
// triangle from point 0.
std::vector<Vec2> RadialPolygon(Vec2 centre, float startDegrees, float sweepDegrees, bool clockwise) {
    float sign = clockwise ? -1.0f : 1.0f;
    std::vector<Vec2> out;
    out.push_back(centre);
    out.push_back(BoundaryPoint(centre, startDegrees));
    // Square corners strictly inside the swept range, in sweep order.
    std::vector<std::pair<float, Vec2>> corners;
    for (Vec2 corner : kUnitSquare) {
        Vec2 d = corner - centre;
        // For Radial90 the centre is itself a corner; it has no direction and is already in the
        // list.
        if (glm::length(d) < 1e-6f) {
            continue;
        }
        float angle = std::atan2(d.y, d.x) * 180.0f / 3.14159265358979f;
        float progress = Wrap360(sign * (angle - startDegrees));
        // Corners at either end of the sweep are left out because BoundaryPoint already supplies
        // them.
        if (progress > 1e-4f && progress < sweepDegrees - 1e-4f) {
            corners.emplace_back(progress, corner);
        }
    }
    // The loop visits corners in a fixed order, whereas the outline needs them in the order the
    // sweep meets them.
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [progress, corner] : corners) {
        out.push_back(corner);
    }
    out.push_back(BoundaryPoint(centre, startDegrees + sign * sweepDegrees));
    return out;
}

} // namespace

CanvasQuad CanvasQuad::FromRect(const Rect& rect, const Color& color, const Rect& uvRect) {
    CanvasQuad q;
    q.corners[0] = {rect.XMin(), rect.YMin()};
    q.corners[1] = {rect.XMin(), rect.YMax()};
    q.corners[2] = {rect.XMax(), rect.YMax()};
    q.corners[3] = {rect.XMax(), rect.YMin()};
    q.uvs[0] = {uvRect.XMin(), uvRect.YMin()};
    q.uvs[1] = {uvRect.XMin(), uvRect.YMax()};
    q.uvs[2] = {uvRect.XMax(), uvRect.YMax()};
    q.uvs[3] = {uvRect.XMax(), uvRect.YMin()};
    q.color = color;
    return q;
}

std::vector<Vec2> FillPolygon(FillMethod method, int origin, float amount, bool clockwise) {
    // Written as a negation so that NaN also gives an empty polygon.
    if (!(amount > 0.0f)) {
        return {};
    }
    if (amount >= 1.0f) {
        return {kUnitSquare, kUnitSquare + 4};
    }
    // Wraps any origin into 0..3, negative ones included: -1 becomes 3. The table lookups below
    // depend on it.
    origin = ((origin % 4) + 4) % 4;
    switch (method) {
    case FillMethod::Horizontal:
        if (origin % 2 == 0) {
            return {{0, 0}, {0, 1}, {amount, 1}, {amount, 0}};
        }
        return {{1 - amount, 0}, {1 - amount, 1}, {1, 1}, {1, 0}};
    case FillMethod::Vertical:
        if (origin % 2 == 0) {
            return {{0, 0}, {0, amount}, {1, amount}, {1, 0}};
        }
        return {{0, 1 - amount}, {0, 1}, {1, 1}, {1, 1 - amount}};
    case FillMethod::Radial90: {
        // The sweep stays inside the quarter [lo, lo + 90] around the origin corner.
        static const Vec2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static const float lows[4] = {0, 270, 180, 90};
        float lo = lows[origin];
        // A clockwise sweep starts at the far end of the quarter and runs back. For origin 0 and
        // amount 0.5, counter-clockwise covers 0 to 45 degrees and clockwise covers 90 down to 45.
        return RadialPolygon(centres[origin], clockwise ? lo + 90.0f : lo, 90.0f * amount, clockwise);
    }
    case FillMethod::Radial180: {
        // The centres are the midpoints of the bottom, left, top and right sides, and each half
        // turn from its low angle faces into the square.
        static const Vec2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static const float lows[4] = {0, 270, 180, 90};
        float lo = lows[origin];
        return RadialPolygon(centres[origin], clockwise ? lo + 180.0f : lo, 180.0f * amount, clockwise);
    }
    case FillMethod::Radial360: {
        // Origins 0 to 3 start at the bottom, right, top and left.
        static const float starts[4] = {270, 0, 90, 180};
        return RadialPolygon({0.5f, 0.5f}, starts[origin], 360.0f * amount, clockwise);
    }
    }
    return {};
}

void CanvasDrawer::PushClipRect(const Rect& rect) {
    Rect r = rect;
    if (!clips_.empty()) {
        const Rect& c = clips_.back();
        float x0 = std::max(r.XMin(), c.XMin());
        float y0 = std::max(r.YMin(), c.YMin());
        float x1 = std::min(r.XMax(), c.XMax());
        float y1 = std::min(r.YMax(), c.YMax());
        r = Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
    }
    clips_.push_back(r);
    OnClipChanged(true, r);
}

void CanvasDrawer::PopClipRect() {
    if (clips_.empty()) {
        return;
    }
    clips_.pop_back();
    // Runs after the pop, so the reported rectangle is the enclosing clip, or the whole target
    // when none is left.
    OnClipChanged(!clips_.empty(), CurrentClipRect());
}

Rect CanvasDrawer::CurrentClipRect() const {
    if (clips_.empty()) {
        IVec2 s = TargetSize();
        return Rect(0, 0, static_cast<float>(s.x), static_cast<float>(s.y));
    }
    return clips_.back();
}

// Also restores the identity transform. The clip change is reported only if a clip was active.
void CanvasDrawer::ResetState() {
    bool had = !clips_.empty();
    clips_.clear();
    transform_ = glm::mat3(1.0f);
    if (had) {
        OnClipChanged(false, CurrentClipRect());
    }
}

Vec2 CanvasDrawer::Apply(Vec2 p) const {
    // The third component of 1 lets the matrix translate the point.
    glm::vec3 r = transform_ * glm::vec3(p, 1.0f);
    return {r.x, r.y};
}

// Maps unit-square points onto the quad by bilinear weights that sum to 1; (0.25, 0) takes 0.75 of
// corner 0 and 0.25 of corner 3. The outline may be concave, as in a radial fill beyond half a
// turn, provided that every edge is visible from point 0.
void CanvasDrawer::DrawPolygonFan(const CanvasQuad& quad, std::span<const Vec2> unitPoints, const Texture* texture) {
    if (unitPoints.size() < 3) {
        return;
    }
    std::vector<CanvasVertex> vertices;
    vertices.reserve(unitPoints.size());
    for (Vec2 u : unitPoints) {
        float s = u.x;
        float t = u.y;
        float wBL = (1 - s) * (1 - t);
        float wTL = (1 - s) * t;
        float wTR = s * t;
        float wBR = s * (1 - t);
        Vec2 p = quad.corners[0] * wBL + quad.corners[1] * wTL + quad.corners[2] * wTR + quad.corners[3] * wBR;
        Vec2 uv = quad.uvs[0] * wBL + quad.uvs[1] * wTL + quad.uvs[2] * wTR + quad.uvs[3] * wBR;
        vertices.push_back({Apply(p), uv, quad.color});
    }
    std::vector<std::uint32_t> indices;
    indices.reserve((unitPoints.size() - 2) * 3);
    for (std::uint32_t i = 1; i + 1 < vertices.size(); ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
    DrawTriangles(vertices, indices, texture);
}

void CanvasDrawer::DrawRect(const Rect& rect, const Color& color) {
    DrawQuad(CanvasQuad::FromRect(rect, color), nullptr);
}

void CanvasDrawer::DrawQuad(const CanvasQuad& quad, const Texture* texture) {
    CanvasVertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = {Apply(quad.corners[i]), quad.uvs[i], quad.color};
    }
    static const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(v, indices, texture);
}

void CanvasDrawer::DrawImage(const Rect& rect, const Texture* texture, const Color& color, const Rect& uvRect) {
    DrawQuad(CanvasQuad::FromRect(rect, color, uvRect), texture);
}

void CanvasDrawer::DrawFilledQuad(const CanvasQuad& quad, const Texture* texture, FillMethod method, int origin,
                                  float amount, bool clockwise) {
    // An amount of zero yields no points, which DrawPolygonFan ignores.
    std::vector<Vec2> polygon = FillPolygon(method, origin, amount, clockwise);
    DrawPolygonFan(quad, polygon, texture);
}

void CanvasDrawer::DrawSliced(const Rect& rect, const Texture* texture, const Color& color, const SliceBorder& border,
                              const SliceBorder& uvBorder, const Rect& uvRect, bool fillCenter) {
    // Borders wider than the rectangle shrink in proportion, so opposite borders meet in the middle.
    float sx = 1.0f;
    float sy = 1.0f;
    // Borders of 30 + 30 in a width of 40 give a scale of 2/3, so each is drawn 20 wide. The
    // second test prevents dividing by zero when the width is negative and there are no borders.
    if (border.left + border.right > rect.width && border.left + border.right > 0.0f) {
        sx = rect.width / (border.left + border.right);
    }
    if (border.bottom + border.top > rect.height && border.bottom + border.top > 0.0f) {
        sy = rect.height / (border.bottom + border.top);
    }
    const float xs[4] = {rect.XMin(), rect.XMin() + border.left * sx, rect.XMax() - border.right * sx, rect.XMax()};
    const float ys[4] = {rect.YMin(), rect.YMin() + border.bottom * sy, rect.YMax() - border.top * sy, rect.YMax()};
    // Texture borders are not scaled by sx and sy: a shrunken border still shows its full part of
    // the image, squeezed.
    const float us[4] = {uvRect.XMin(), uvRect.XMin() + uvBorder.left, uvRect.XMax() - uvBorder.right, uvRect.XMax()};
    const float vs[4] = {uvRect.YMin(), uvRect.YMin() + uvBorder.bottom, uvRect.YMax() - uvBorder.top, uvRect.YMax()};
    std::vector<CanvasVertex> vertices;
    std::vector<std::uint32_t> indices;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) {
                continue;
            }
            // Drops cells without area, such as those of a zero border or a middle closed up by
            // shrunken borders.
            if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) {
                continue;
            }
            // Cells do not share vertices, so indices are offset by the count so far; a full grid
            // has 36 vertices and 54 indices.
            auto base = static_cast<std::uint32_t>(vertices.size());
            vertices.push_back({Apply({xs[i], ys[j]}), {us[i], vs[j]}, color});
            vertices.push_back({Apply({xs[i], ys[j + 1]}), {us[i], vs[j + 1]}, color});
            vertices.push_back({Apply({xs[i + 1], ys[j + 1]}), {us[i + 1], vs[j + 1]}, color});
            vertices.push_back({Apply({xs[i + 1], ys[j]}), {us[i + 1], vs[j]}, color});
            for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) {
                indices.push_back(base + k);
            }
        }
    }
    if (!indices.empty()) {
        DrawTriangles(vertices, indices, texture);
    }
}

} // namespace engine
