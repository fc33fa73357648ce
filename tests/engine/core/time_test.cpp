/*
 * Steps a world and reads its clocks back to pin how scaled, unscaled and real time drift apart,
 * then checks that seeded random numbers repeat and stay in bounds.
 */
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

class TimeTest : public testing_support::WorldFixture {};

TEST_F(TimeTest, ScaledAndUnscaledClocks) {
    Step(60);
    EXPECT_NEAR(Time::GetTime(), 1.0f, 1e-4f);
    EXPECT_EQ(Time::FrameCount(), 60);
    Time::SetTimeScale(0.5f);
    Step(60);
    // The second 60 frames add 60 * 1/60 * 0.5 = 0.5 s scaled, but a full second unscaled.
    EXPECT_NEAR(Time::GetTime(), 1.5f, 1e-4f);
    EXPECT_NEAR(Time::UnscaledTime(), 2.0f, 1e-4f);
    EXPECT_NEAR(Time::DeltaTime(), 0.5f / 60.0f, 1e-6f);
    // A long frame counts as at most 1/3 s.
    world.Frame(2.0f);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0f / 3.0f, 1e-6f);
    // Real time is not capped: 2 s of steps plus the whole 2 s frame.
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 4.0f, 1e-4f);
}

TEST(RandomTest, SeededRangesRepeatAndRespectBounds) {
    Random::InitState(7);
    float first = Random::Value();
    Random::InitState(7);
    EXPECT_EQ(Random::Value(), first);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        int r = Random::Range(0, 3);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 3); // the upper end is excluded
        sawLow |= r == 0;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow);
    // An empty range gives back its lower end.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

} // namespace
