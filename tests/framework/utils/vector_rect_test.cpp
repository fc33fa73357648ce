/*
 * Checks the vector, colour and rectangle helpers against values worked out by hand, mostly as
 * tables of inputs and expected results. Results that go through trigonometry or division are
 * compared within a tolerance, while plain component copies are compared exactly. The random
 * helpers are drawn many times from a fixed seed and checked for their bounds, since single values
 * cannot be predicted by hand.
 */
#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "framework/utils/color_extensions.h"
#include "framework/utils/rect_extensions.h"
#include "framework/utils/vector_extensions.h"

namespace ext = TorvaneFramework::Runtime::Extensions;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// An absolute tolerance, suited to the small coordinates used here; values in the thousands would
// need a wider one, as float spacing there is already coarser than this.
constexpr float kTol = 1e-5f;

void ExpectVec2(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, kTol);
    EXPECT_NEAR(a.y, b.y, kTol);
}

TEST(VectorExtensionsTest, DistancesAndComponentChanges) {
    // The differences are 3, 4 and 0, so the squared distance is 9 + 16 + 0 = 25; no root is
    // taken.
    EXPECT_FLOAT_EQ(ext::SqrDistance(Vec3(1, 2, 3), Vec3(4, 6, 3)), 25);
    EXPECT_FLOAT_EQ(ext::SqrDistance(Vec2(-1, 0), Vec2(2, 4)), 25);

    EXPECT_EQ(ext::Change2({1, 2}, std::nullopt, 7), Vec2(1, 7));
    // The 0 is a value to write, unlike std::nullopt, which keeps the old component. A helper that
    // treated zero as "not given" would return 1 for x here.
    EXPECT_EQ(ext::Change3({1, 2, 3}, 0, std::nullopt, -4), Vec3(0, 2, -4));
    EXPECT_EQ(ext::Change3({1, 2, 3}), Vec3(1, 2, 3));
    EXPECT_EQ(ext::Change4({1, 2, 3, 4}, std::nullopt, std::nullopt, std::nullopt, 9), Vec4(1, 2, 3, 9));
}

TEST(VectorExtensionsTest, RotationsAndAnglesAreCounterClockwiseFromX) {
    ExpectVec2(ext::RotateDeg({1, 0}, 90), {0, 1});
    // A turn by -90 degrees maps (x, y) to (y, -x), so (2, 1) becomes (1, -2). Using a vector off
    // the axes catches a swapped sign that (1, 0) could hide.
    ExpectVec2(ext::RotateDeg({2, 1}, -90), {1, -2});
    ExpectVec2(ext::RotateRad({0, 1}, 3.14159265f), {0, -1});
    ExpectVec2(ext::CreateVector2AngleDeg(180), {-1, 0});
    ExpectVec2(ext::CreateVector2AngleRad(3.14159265f / 2), {0, 1});
    struct Case {
        Vec2 v;
        // Expected angles run from -180 to 180, so a vector below the x axis has a negative angle:
        // (-1, -1) gives -135, not 225.
        float degrees;
    } cases[] = {{{1, 0}, 0}, {{0, 1}, 90}, {{-1, 0}, 180}, {{0, -3}, -90}, {{1, 1}, 45}, {{-1, -1}, -135}};
    for (const Case& c : cases) {
        EXPECT_NEAR(ext::GetAngleDeg(c.v), c.degrees, 1e-4f) << c.v.x << "," << c.v.y;
        EXPECT_NEAR(ext::GetAngleRad(c.v), c.degrees * 3.14159265f / 180, 1e-5f);
        // Building the vector back from its angle gives its direction.
        ExpectVec2(ext::CreateVector2AngleDeg(ext::GetAngleDeg(c.v)), glm::normalize(c.v));
    }
}

TEST(VectorExtensionsTest, EasedLerpMovesEveryComponentByTheSameShare) {
    EXPECT_EQ(ext::EasedLerpVector2({0, 0}, {10, -4}, 0.5f, 1), Vec2(5, -2));
    // Factor 0.5 with speed argument 2 covers three quarters of the way, matching 1 - (1 - 0.5)^2
    // = 0.75: x goes 0 to 3 of 4, y 0 to 6 of 8, and z falls from 8 to 2.
    Vec3 v3 = ext::EasedLerpVector3({0, 0, 8}, {4, 8, 0}, 0.5f, 2);
    EXPECT_NEAR(v3.x, 3, kTol);
    EXPECT_NEAR(v3.y, 6, kTol);
    EXPECT_NEAR(v3.z, 2, kTol);
    // A factor past 1 is clamped: it never overshoots.
    EXPECT_EQ(ext::EasedLerpVector4({0, 0, 0, 0}, {1, 2, 3, 4}, 3, 1), Vec4(1, 2, 3, 4));
}

TEST(VectorExtensionsTest, CentroidOfArraysAndLists) {
    std::vector<Vec2> list2{{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    ExpectVec2(ext::CalculateCentroid(list2), {2, 1});
    std::array<Vec3, 3> array3{Vec3(1, 2, 3), Vec3(3, 2, 1), Vec3(2, 5, 2)};
    Vec3 c3 = ext::CalculateCentroid(array3);
    EXPECT_NEAR(c3.x, 2, kTol);
    EXPECT_NEAR(c3.y, 3, kTol);
    EXPECT_NEAR(c3.z, 2, kTol);
    Vec4 single[] = {Vec4(1, 2, 3, 4)};
    EXPECT_EQ(ext::CalculateCentroid(single), Vec4(1, 2, 3, 4));
    // No points means no mean: the result is NaN rather than zero or an exception, so callers with
    // a possibly empty list must check first.
    EXPECT_TRUE(std::isnan(ext::CalculateCentroid(std::vector<Vec3>{}).x));
}

TEST(ColorExtensionsTest, SettersReplaceOneChannelOfACopy) {
    engine::Color base(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(ext::SetR(base, 1), engine::Color(1, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(ext::SetG(base, 1), engine::Color(0.1f, 1, 0.3f, 0.4f));
    EXPECT_EQ(ext::SetB(base, 1), engine::Color(0.1f, 0.2f, 1, 0.4f));
    EXPECT_EQ(ext::SetA(base, 0), engine::Color(0.1f, 0.2f, 0.3f, 0));
    EXPECT_EQ(base, engine::Color(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST(RectExtensionsTest, ContainsIsStrictInsideTheShrunkRectangle) {
    Rect r(0, 0, 10, 4);
    struct Case {
        Vec2 p;
        // Distance by which each side moves inwards. With 1 the open ranges are x 1..9 and y 1..3,
        // so (1, 2) and (5, 3) are already outside; with -1 the x range grows to -1..11, which
        // takes in -0.5 but not 11 itself.
        float e;
        bool inside;
    } cases[] = {
        {{5, 2}, 0, true},  {{0, 2}, 0, false},    {{10, 2}, 0, false},    {{5, 0}, 0, false},
        {{5, 4}, 0, false}, {{0.01f, 2}, 0, true}, {{1, 2}, 1, false},     {{1.5f, 2}, 1, true},
        {{5, 3}, 1, false}, {{9, 2}, 1, false},    {{-0.5f, 2}, -1, true}, {{11, 2}, -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ext::Contains(r, c.p, c.e), c.inside) << c.p.x << "," << c.p.y << " e " << c.e;
    }
}

TEST(RectExtensionsTest, ClampExtendAndCorners) {
    Rect r(2, 1, 10, 4); // x 2..12, y 1..5
    EXPECT_EQ(ext::Clamp2(r, {-5, 9}), Vec2(2, 5));
    // The extra distance widens the limits to x 1..13 and y 0..6 before clamping, so -5 stops at 1
    // and 9 stops at 6.
    EXPECT_EQ(ext::Clamp2(r, {-5, 9}, 1), Vec2(1, 6));
    EXPECT_EQ(ext::Clamp2(r, {7, 3}, 1), Vec2(7, 3));
    EXPECT_EQ(ext::Clamp3(r, {20, -3, 8}), Vec3(12, 1, 8));
    // The origin moves out by 1 and each size grows by 2, one for either side.
    EXPECT_EQ(ext::Extend(r, 1), Rect(1, 0, 12, 6));
    auto corners = ext::GetCornerPoints(r);
    // Corners start at the minimum of both axes and go round by way of the maximum x, so
    // neighbours in the array share an edge.
    EXPECT_EQ(corners[0], Vec2(2, 1));
    EXPECT_EQ(corners[1], Vec2(12, 1));
    EXPECT_EQ(corners[2], Vec2(12, 5));
    EXPECT_EQ(corners[3], Vec2(2, 5));
}

TEST(RectExtensionsTest, RandomPointsAndSubRectsStayInside) {
    // A fixed seed makes the 500 draws the same on each run, so a failure can be repeated.
    engine::Random::InitState(7);
    Rect r(2, 1, 10, 4);
    // Set once a point falls outside the original rectangle. Without it, a helper that ignored the
    // extend distance would still pass the bounds check.
    bool beyond = false;
    for (int i = 0; i < 500; ++i) {
        Vec2 p = ext::RandomPosition(r, 1);
        ASSERT_TRUE(p.x >= 1 && p.x <= 13 && p.y >= 0 && p.y <= 6) << p.x << "," << p.y;
        beyond = beyond || p.x < 2 || p.x > 12 || p.y < 1 || p.y > 5;

        Rect sub = ext::RandomSubRect(r, 3, 2);
        ASSERT_EQ(sub.width, 3);
        ASSERT_EQ(sub.height, 2);
        // Adding a random offset and the size can round slightly past an edge, hence the
        // tolerance.
        ASSERT_TRUE(sub.XMin() >= r.XMin() - kTol && sub.XMax() <= r.XMax() + kTol && sub.YMin() >= r.YMin() - kTol &&
                    sub.YMax() <= r.YMax() + kTol);
    }
    EXPECT_TRUE(beyond) << "the extend distance widens the drawing area";
    // A sub-rectangle wider than the rectangle is capped to its width, leaving one x position.
    Rect wide = ext::RandomSubRect(r, 20, 2);
    EXPECT_EQ(wide.width, 10);
    // At the full width of 10 there is no room left to slide, so x can only be the rectangle's own
    // minimum, 2.
    EXPECT_NEAR(wide.x, 2, kTol);
}

} // namespace
