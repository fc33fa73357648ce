/*
 * Feeds scripted mouse and touch events to a world and checks the pointer state that each frame
 * exposes. Events are queued first and take effect at the next step, so each check follows one.
 * Presses and releases show for a single frame, while the held state and the position persist.
 */
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

class InputTest : public testing_support::WorldFixture {};

TEST_F(InputTest, PrimaryPointerEdgesLastOneFrame) {
    ScriptInput().Press({100, 200});
    Step();
    EXPECT_TRUE(Input::PointerPressed());
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_EQ(Input::PointerPosition(), Vec2(100, 200));
    ScriptInput().Move({150, 200});
    Step();
    EXPECT_FALSE(Input::PointerPressed());
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_EQ(Input::MousePosition(), Vec2(150, 200));
    ScriptInput().Release();
    Step();
    EXPECT_TRUE(Input::PointerReleased());
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_EQ(Input::PointerPosition(), Vec2(150, 200));
    Step();
    EXPECT_FALSE(Input::PointerReleased());
}

TEST_F(InputTest, TapInOneFrameIsPressAndRelease) {
    ScriptInput().Tap({10, 10});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Both edges are reported in the same frame, yet the button does not count as held, so code
    // that polls only the held state misses such a tap.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, FirstTouchIsThePrimaryPointer) {
    ScriptInput().TouchDown(7, {5, 5});
    ScriptInput().TouchDown(9, {50, 50});
    Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    // Touches are read by index, which is separate from the finger id: finger 7 is at index 0
    // because it went down first.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::PointerPressed());
    ScriptInput().TouchMove(7, {8, 5});
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the motion since the previous frame: 8 - 5 = 3 in x.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(3, 0));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    ScriptInput().TouchUp(7);
    Step();
    EXPECT_TRUE(Input::PointerReleased());
    Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    // Once finger 7 has gone, finger 9 moves down to index 0, so an index must not be kept across
    // frames to follow a finger.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 9);
}

} // namespace
