/*
 * Checks MathUtil's helpers against values worked out by hand, mostly through tables of cases that
 * a loop feeds to one function. Mapping, dead zones, angles and plane intersection depend on their
 * arguments alone and run as plain tests. Easing does too, except with a time step of zero: that
 * test needs the world fixture, because the result then depends on the length of the frame just
 * run.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "framework/utils/math_util.h"
#include "tests/support/world_fixture.h"

using TorvaneFramework::Runtime::Utils::MathUtil;

namespace {

// Too tight for angles: floats near 360 lie about 3e-5 apart, so the angle tests use 1e-4 instead.
constexpr float kTol = 1e-5f;

TEST(MathUtilTest, MapClampedHoldsTheTargetRange) {
    // A target range may run downwards: 2.5 is a quarter of 0..10, so 100..0 gives 100 - 25 = 75.
    // In the last case the limit reached is -3, the smaller end, so clamping must not assume tMin
    // < tMax.
    struct Case {
        float value, sMin, sMax, tMin, tMax, expected;
    } cases[] = {
        {5, 0, 10, 0, 100, 50},    {-5, 0, 10, 0, 100, 0}, {15, 0, 10, 0, 100, 100},
        {2.5f, 0, 10, 100, 0, 75}, {3, 2, 4, -1, 1, 0},    {30, 10, 20, -1, -3, -3},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MathUtil::MapClamped(c.value, c.sMin, c.sMax, c.tMin, c.tMax), c.expected, kTol) << c.value;
    }
}

TEST(MathUtilTest, JoystickDeadZones) {
    // With full range, 0.6 and a zone of 0.2 give (0.6 - 0.2) / (1 - 0.2) = 0.5, and the sign is
    // put back afterwards.
    struct Case {
        float value, deadzone;
        bool fullRange;
        float expected;
    } cases[] = {
        // Full range: the edge of the dead zone maps to 0, the ends stay at +/-1.
        {0.2f, 0.2f, true, 0},
        {0.6f, 0.2f, true, 0.5f},
        {-0.6f, 0.2f, true, -0.5f},
        {1, 0.2f, true, 1},
        {-1, 0.2f, true, -1},
        {-0.2f, 0.2f, true, 0},
        {0.1f, 0.2f, true, 0},
        {1.5f, 0.2f, true, 1},
        {-1.5f, 0.2f, true, -1},
        // Without full range (or with no dead zone) the value passes unchanged outside the zone.
        {0.6f, 0.2f, false, 0.6f},
        {-0.3f, 0.2f, false, -0.3f},
        {0.6f, 0, true, 0.6f},
        {0, 0, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MathUtil::ApplyJoystickDeadzone(c.value, c.deadzone, c.fullRange), c.expected, kTol)
            << c.value << " dz " << c.deadzone << " full " << c.fullRange;
    }

    // The range 0..10 is mapped onto -1..1 before the dead zone applies, so 5 is the rest position
    // and 7.5 becomes 0.5.
    struct MapCase {
        float value, deadzone;
        float expected;
    } mapCases[] = {
        {5, 0, 0},       {0, 0, -1},      {-5, 0, -1},
        {20, 0, 1},      {7.5f, 0, 0.5f}, {8, 0.2f, 0.5f}, // maps to 0.6, then the full-range dead zone gives 0.5
        {5.5f, 0.2f, 0},                                   // maps to 0.1, inside the dead zone
    };
    for (const MapCase& c : mapCases) {
        EXPECT_NEAR(MathUtil::MapClampedJoystick(c.value, 0, 10, c.deadzone, true), c.expected, kTol) << c.value;
    }
}

TEST(MathUtilTest, AngleNormalisationAndCentre) {
    // Both ranges leave out their upper end: 360 becomes 0 in one, and 180 becomes -180 in the
    // other.
    struct Case {
        float in, deg360, deg180;
    } cases[] = {
        {-30, 330, -30}, {720, 0, 0},      {180, 180, -180}, {-180, 180, -180}, {360, 0, 0},
        {-360, 0, 0},    {190, 190, -170}, {-190, 170, 170}, {540, 180, -180},  {359.5f, 359.5f, -0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MathUtil::NormalizeAngleDeg360(c.in), c.deg360, 1e-4f) << c.in;
        EXPECT_NEAR(MathUtil::NormalizeAngleDeg180(c.in), c.deg180, 1e-4f) << c.in;
    }
    // Huge angles finish (stepping by 360 could not move them) and land in range.
    for (float huge : {1e20f, -1e20f, 3e9f, -3e9f}) {
        float a = MathUtil::NormalizeAngleDeg360(huge);
        EXPECT_TRUE(a >= 0.0f && a < 360.0f) << huge << " -> " << a;
        float b = MathUtil::NormalizeAngleDeg180(huge);
        EXPECT_TRUE(b >= -180.0f && b < 180.0f) << huge << " -> " << b;
    }
    // Infinity has no remainder, so the answer is NaN rather than an endless loop or an invented
    // angle.
    EXPECT_TRUE(std::isnan(MathUtil::NormalizeAngleDeg360(-INFINITY)));
    EXPECT_TRUE(std::isnan(MathUtil::NormalizeAngleDeg180(INFINITY)));

    // The centre is a plus half the shorter turn to b, and it is not wrapped: 0 to 270 turns by
    // -90 and gives -45, while 720 and 730 give 725.
    struct CentreCase {
        float a, b, expected;
    } centres[] = {
        {350, 10, 360}, // halfway along the 20-degree arc, not 180
        {10, 350, 0},   {0, 90, 45}, {90, 0, 45}, {0, 180, 90}, {0, 270, -45}, {-30, 30, 0}, {720, 730, 725},
    };
    for (const CentreCase& c : centres) {
        EXPECT_NEAR(MathUtil::GetCenterAngleDeg(c.a, c.b), c.expected, 1e-4f) << c.a << ", " << c.b;
    }
}

TEST(MathUtilTest, EasingIsFrameRateIndependent) {
    // The factor is 1 - (1 - 0.5)^t, so one second covers half of the way and two seconds cover 1
    // - 0.25 = 0.75 of it.
    EXPECT_NEAR(MathUtil::EasedLerp(0, 10, 0.5f, 1), 5, kTol);
    EXPECT_NEAR(MathUtil::EasedLerp(0, 10, 0.5f, 2), 7.5f, kTol);
    // Two half-second steps cover the same as one second.
    float twice = MathUtil::EasedLerp(MathUtil::EasedLerp(0, 10, 0.5f, 0.5f), 10, 0.5f, 0.5f);
    // The first half second reaches about 2.93, and the second covers the same share of the
    // remaining 7.07, about 2.07.
    EXPECT_NEAR(twice, 5, kTol);
    EXPECT_NEAR(MathUtil::EasedLerp(4, -6, 1, 0.1f), -6, kTol);
    // The factor is not clamped; EasedLerp clamps it.
    EXPECT_NEAR(MathUtil::EasedLerpFactor(0.5f, 2), 0.75f, kTol);
    EXPECT_NEAR(MathUtil::EasedLerpFactor(2, 1), 2, kTol);
    EXPECT_NEAR(MathUtil::EasedLerp(0, 10, 2, 1), 10, kTol);
}

class MathUtilWorldTest : public testing_support::WorldFixture {};

TEST_F(MathUtilWorldTest, ZeroDeltaTimeMeansTheFrameTime) {
    // A frame has to run first. With a frame time of 0 both expected values would be 0 and the
    // test would prove little.
    Step();
    float frame = engine::Time::DeltaTime();
    ASSERT_GT(frame, 0.0f);
    EXPECT_NEAR(MathUtil::EasedLerpFactor(0.5f, 0), 1 - std::pow(0.5f, frame), kTol);
    EXPECT_NEAR(MathUtil::EasedLerp(0, 10, 0.5f, 0), 10 * (1 - std::pow(0.5f, frame)), kTol);
}

TEST(MathUtilTest, LinePlaneIntersection) {
    using engine::Vec3;
    // Comparisons with NaN are false, so a non-finite result does not count as near.
    auto near = [](Vec3 a, Vec3 b) { return glm::all(glm::lessThan(glm::abs(a - b), Vec3(1e-5f))); };
    // The direction need not be unit length.
    EXPECT_TRUE(near(MathUtil::GetIntersection({0, 5, 0}, {0, -2, 0}, {0, 1, 0}, {3, 1, 7}), {0, 1, 0}));
    EXPECT_TRUE(near(MathUtil::GetIntersection({0, 1, 0}, {1, -1, 0}, {0, 1, 0}, {0, 0, 0}), {1, 0, 0}));
    // Pointing away from the plane still meets it behind the point.
    EXPECT_TRUE(near(MathUtil::GetIntersection({0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}), {0, 0, 0}));
    // The direction has no part along the normal, so the division by zero shows up as a non-finite
    // x.
    Vec3 parallel = MathUtil::GetIntersection({0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0});
    EXPECT_FALSE(std::isfinite(parallel.x));
    Vec3 zero = MathUtil::GetIntersection({0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0});
    EXPECT_FALSE(std::isfinite(zero.y));
}

} // namespace
