/*
 * Checks EvaluateEase at the ends of each listed curve and at chosen points between them. The
 * first test walks the enum's name table, so a newly listed curve gets its end checks without
 * further code; the second compares single samples with values worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/ease.h"

using namespace engine;

namespace {

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    auto names = EnumNames<Ease>::Get();
    // The fixed count makes the test fail when a curve is added or removed, a reminder to extend
    // the sample table below.
    ASSERT_EQ(names.size(), 31u);
    for (const auto& n : names) {
        Ease e = static_cast<Ease>(n.value);
        EXPECT_NEAR(EvaluateEase(e, 0.0f), 0.0f, 1e-5f) << n.name;
        EXPECT_NEAR(EvaluateEase(e, 1.0f), 1.0f, 1e-5f) << n.name;
        // Outside [0, 1] the progress is clamped.
        EXPECT_NEAR(EvaluateEase(e, -0.5f), 0.0f, 1e-5f) << n.name;
        EXPECT_NEAR(EvaluateEase(e, 1.5f), 1.0f, 1e-5f) << n.name;
    }
}

TEST(EaseTest, CurvesHaveTheirShapeInBetween) {
    // One sample pins the formula where the end checks cannot: InOutQuad at 0.25 is 2 * 0.25 *
    // 0.25 = 0.125, and InBounce at 0.5 mirrors OutBounce, 1 - 0.765625 = 0.234375.
    struct Case {
        Ease ease;
        float t;
        float value;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.25f, (1.0f - std::sqrt(0.5f)) / 2.0f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 1.0f - 1.0f / 32.0f},
        {Ease::InExpo, 0.5f, 1.0f / 32.0f},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::OutBack, 0.5f, 1.0876975f}, // overshoots the target
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.value, 1e-4f) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
    }
}

} // namespace
