#pragma once
// A finger on the screen for screen tests: taps and drags go through the scripted pointer and the
// UI's event system, as a player's would, at the screen position of the element they aim at.

#include <functional>

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/input/scripted_input.h"
#include "engine/math/types.h"
#include "engine/ui/rect_transform.h"

namespace screens_test {

class Finger {
public:
    /// `step` runs one world frame.
    explicit Finger(std::function<void()> step) : step_(std::move(step)) {}

    /// The screen centre of an element, in pixels.
    static engine::Vec2 CenterOf(const engine::Component& c) {
        auto* rt = dynamic_cast<engine::RectTransform*>(c.transform());
        engine::Vec3 corners[4];
        rt->GetWorldCorners(corners);
        return engine::Vec2((corners[0] + corners[2]) * 0.5f);
    }
    /// Press in one frame, release in the next.
    void Tap(engine::Vec2 p) {
        engine::ScriptInput().Press(p);
        step_();
        engine::ScriptInput().Release();
        step_();
    }
    /// Taps the middle of an element (a button), as a finger would.
    void Tap(const engine::Component* c) {
        ASSERT_NE(c, nullptr);
        Tap(CenterOf(*c));
    }
    /// Presses at `from`, moves to `to` over `frames` frames, releases there.
    void Drag(engine::Vec2 from, engine::Vec2 to, int frames = 10) {
        engine::ScriptInput().Press(from);
        step_();
        for (int i = 1; i <= frames; ++i) {
            engine::ScriptInput().Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
            step_();
        }
        engine::ScriptInput().ReleaseAt(to);
        step_();
    }

private:
    std::function<void()> step_;
};

} // namespace screens_test
