/*
 * Checks the geometry behind partly filled images and the draws that canvas helpers produce.
 * FillPolygon is tested on the unit square, with (0, 0) at the bottom left, by the area of its
 * result and by one point that must be kept and one that must be cut away. The other tests draw
 * into a RecordingCanvasDrawer and then inspect the vertices, indices and clip rectangles it has
 * kept.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/recording_canvas_drawer.h"

using namespace engine;

namespace {

// Sums the cross products of neighbouring corners, which gives twice the signed area; fabs makes
// the winding irrelevant. For the unit square the terms are 0, 1, 1 and 0, so the result is 1. The
// modulo joins the last corner to the first, and an empty polygon gives 0.
float PolygonArea(const std::vector<Vec2>& p) {
    float a = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) * 0.5f;
}

// Fill polygons are fans from their first point.
bool FanContains(const std::vector<Vec2>& p, Vec2 q) {
    auto cross = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    // Writing the bound as i + 1 < size keeps it valid for an empty list, where size() - 1 would
    // wrap around. Fewer than three points contain nothing.
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        float d1 = cross(p[0], p[i], q), d2 = cross(p[i], p[i + 1], q), d3 = cross(p[i + 1], p[0], q);
        bool neg = d1 < 0 || d2 < 0 || d3 < 0;
        bool pos = d1 > 0 || d2 > 0 || d3 > 0;
        // The point is outside a triangle only if it lies on different sides of its edges. Zeros
        // count as neither side, so a point on an edge is inside, and both windings work.
        if (!(neg && pos)) {
            return true;
        }
    }
    return false;
}

struct FillCase {
    FillMethod method;
    int origin;
    float amount;
    bool clockwise;
    float area;
    Vec2 inside;
    Vec2 outside;
};

} // namespace

TEST(FillPolygonTest, KeepsTheRightPartOfTheQuad) {
    // Area follows the swept angle and need not equal the amount. Radial180 with 0.25 turns 45
    // degrees about the bottom middle, which leaves the triangle (0.5, 0), (0, 0), (0, 0.5) with
    // an area of 0.125.
    const FillCase cases[] = {
        {FillMethod::Horizontal, 0, 0.3f, true, 0.3f, {0.1f, 0.5f}, {0.5f, 0.5f}},
        {FillMethod::Horizontal, 1, 0.3f, true, 0.3f, {0.9f, 0.5f}, {0.5f, 0.5f}},
        {FillMethod::Vertical, 0, 0.25f, true, 0.25f, {0.5f, 0.1f}, {0.5f, 0.5f}},
        {FillMethod::Vertical, 1, 0.25f, true, 0.25f, {0.5f, 0.9f}, {0.5f, 0.5f}},
        // A full sweep from the bottom: clockwise on screen passes the left side first.
        {FillMethod::Radial360, 0, 0.25f, true, 0.25f, {0.25f, 0.25f}, {0.75f, 0.25f}},
        {FillMethod::Radial360, 0, 0.25f, false, 0.25f, {0.75f, 0.25f}, {0.25f, 0.25f}},
        {FillMethod::Radial360, 0, 0.125f, true, 0.125f, {0.3f, 0.1f}, {0.1f, 0.3f}},
        {FillMethod::Radial360, 2, 0.75f, true, 0.75f, {0.25f, 0.25f}, {0.25f, 0.75f}},
        {FillMethod::Radial90, 0, 0.5f, true, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}},
        {FillMethod::Radial90, 0, 0.5f, false, 0.5f, {0.8f, 0.2f}, {0.2f, 0.8f}},
        {FillMethod::Radial90, 2, 0.5f, true, 0.5f, {0.8f, 0.2f}, {0.2f, 0.8f}},
        {FillMethod::Radial180, 0, 0.5f, true, 0.5f, {0.2f, 0.5f}, {0.8f, 0.5f}},
        {FillMethod::Radial180, 0, 0.25f, true, 0.125f, {0.1f, 0.1f}, {0.1f, 0.9f}},
        {FillMethod::Radial180, 1, 0.5f, true, 0.5f, {0.5f, 0.9f}, {0.5f, 0.1f}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin
                                        << " amount " << c.amount << " clockwise " << c.clockwise);
        std::vector<Vec2> p = FillPolygon(c.method, c.origin, c.amount, c.clockwise);
        EXPECT_NEAR(PolygonArea(p), c.area, 1e-4f);
        EXPECT_TRUE(FanContains(p, c.inside));
        EXPECT_FALSE(FanContains(p, c.outside));
    }
}

TEST(FillPolygonTest, EmptyAndFullAmounts) {
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial90, FillMethod::Radial180,
                         FillMethod::Radial360}) {
        EXPECT_TRUE(FillPolygon(m, 0, 0.0f, true).empty());
        // An amount below zero is treated as empty.
        EXPECT_TRUE(FillPolygon(m, 0, -1.0f, true).empty());
        EXPECT_NEAR(PolygonArea(FillPolygon(m, 0, 1.0f, true)), 1.0f, 1e-6f);
        // An amount just short of full cuts away a thin sliver, hence the wider tolerance.
        EXPECT_NEAR(PolygonArea(FillPolygon(m, 3, 0.999f, false)), 1.0f, 0.01f);
    }
}

TEST(CanvasDrawerTest, FilledQuadMapsTheFillOntoTheQuadCornersAndTextureCoordinates) {
    RecordingCanvasDrawer d;
    CanvasQuad q = CanvasQuad::FromRect(Rect(100, 200, 100, 50), Color::Red(), Rect(0.5f, 0.0f, 0.5f, 1.0f));
    d.DrawFilledQuad(q, nullptr, FillMethod::Horizontal, 0, 0.3f);
    ASSERT_EQ(d.Draws().size(), 1u);
    EXPECT_NEAR(d.TotalArea(), 100 * 50 * 0.3f, 1e-2f);
    float maxX = 0.0f;
    float maxU = 0.0f;
    for (const CanvasVertex& v : d.Draws()[0].vertices) {
        maxX = std::max(maxX, v.position.x);
        maxU = std::max(maxU, v.uv.x);
        EXPECT_EQ(v.color, Color::Red());
    }
    // The fill keeps the left 0.3 of the quad: 100 + 0.3 * 100 = 130 in position. The texture
    // range starts at 0.5 and is 0.5 wide, so its right end moves to 0.65.
    EXPECT_NEAR(maxX, 130.0f, 1e-4f);
    EXPECT_NEAR(maxU, 0.5f + 0.5f * 0.3f, 1e-5f);
}

TEST(CanvasDrawerTest, ClipRectsNestByIntersectionAndPopBack) {
    RecordingCanvasDrawer d({800, 600});
    EXPECT_EQ(d.CurrentClipRect(), Rect(0, 0, 800, 600));
    d.PushClipRect(Rect(0, 0, 100, 100));
    d.PushClipRect(Rect(50, 60, 100, 100));
    // The overlap runs from 50 to 100 in x and from 60 to 100 in y, which gives 50 by 40.
    EXPECT_EQ(d.CurrentClipRect(), Rect(50, 60, 50, 40));
    d.PushClipRect(Rect(500, 500, 10, 10)); // disjoint: nothing passes
    // Only the area is checked, so the position of an empty clip rectangle is left open.
    EXPECT_EQ(d.CurrentClipRect().width * d.CurrentClipRect().height, 0.0f);
    d.PopClipRect();
    d.DrawRect(Rect(0, 0, 10, 10), Color::White());
    ASSERT_EQ(d.Draws().size(), 1u);
    EXPECT_TRUE(d.Draws()[0].clipped);
    // The draw keeps the clip that was current when it was made, so the pops that follow do not
    // alter it.
    EXPECT_EQ(d.Draws()[0].clip, Rect(50, 60, 50, 40));
    d.PopClipRect();
    d.PopClipRect();
    d.PopClipRect(); // an extra pop is ignored
    EXPECT_FALSE(d.HasClip());
}

TEST(CanvasDrawerTest, SlicedImageKeepsCornersAndShrinksOversizedBorders) {
    RecordingCanvasDrawer d;
    SliceBorder border{10, 10, 10, 10};
    SliceBorder uvBorder{0.25f, 0.25f, 0.25f, 0.25f};
    d.DrawSliced(Rect(0, 0, 100, 40), nullptr, Color::White(), border, uvBorder);
    EXPECT_NEAR(d.TotalArea(), 4000.0f, 1e-3f);
    ASSERT_EQ(d.Draws().size(), 1u);
    // Three by three pieces, each of two triangles with three indices, make 54.
    EXPECT_EQ(d.Draws()[0].indices.size(), 9u * 6u);
    // The bottom-left corner piece spans exactly the border and the uv border.
    const auto& v = d.Draws()[0].vertices;
    EXPECT_EQ(v[2].position, Vec2(10, 10));
    EXPECT_EQ(v[2].uv, Vec2(0.25f, 0.25f));

    // Drops the first image, so the area and the first draw below belong to the second one alone.
    // Its borders need 10 + 10 = 20 of a width of 16, so both shrink by 16 / 20 to 8.
    d.Clear();
    d.DrawSliced(Rect(0, 0, 16, 100), nullptr, Color::White(), SliceBorder{10, 0, 10, 0}, uvBorder, Rect(0, 0, 1, 1),
                 false);
    // Left and right borders meet in the middle; without a centre, only the side columns remain.
    EXPECT_NEAR(d.TotalArea(), 1600.0f, 1e-3f);
    for (const CanvasVertex& vert : d.Draws()[0].vertices) {
        EXPECT_TRUE(vert.position.x == 0.0f || vert.position.x == 8.0f || vert.position.x == 16.0f);
    }
}

TEST(CanvasDrawerTest, TransformAppliesToHelperGeometry) {
    RecordingCanvasDrawer d;
    glm::mat3 m(1.0f);
    // glm stores matrices by column, so m[0] and m[1] are the images of the x and y axes and m[2]
    // is the offset.
    m[2] = glm::vec3(100, 50, 1); // translate
    m[0] = glm::vec3(0, 2, 0);    // x axis -> 2 * up (rotated and scaled)
    m[1] = glm::vec3(-2, 0, 0);
    d.SetTransform(m);
    d.DrawRect(Rect(0, 0, 10, 5), Color::White());
    const auto& v = d.Draws()[0].vertices;
    EXPECT_EQ(v[0].position, Vec2(100, 50));
    EXPECT_EQ(v[3].position, Vec2(100, 70)); // bottom-right corner (10, 0) -> (100, 50 + 20)
    // Both axes are stretched by 2, so the area of 10 * 5 = 50 grows fourfold.
    EXPECT_NEAR(d.TotalArea(), 200.0f, 1e-3f);
    d.ResetState();
    EXPECT_EQ(d.Transform(), glm::mat3(1.0f));
}
