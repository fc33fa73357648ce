#pragma once
/// An input source driven by code: tests and automated play call these between frames, and the
/// events take effect in the next frame's input step.

#include "engine/input/input_event.h"

namespace engine {

class ScriptedInput : public InputSource {
public:
    /// Primary pointer (the left mouse button) pressed at `pos`.
    void Press(Vec2 pos, int button = 0);
    void Move(Vec2 pos);
    void Release(int button = 0);
    /// Release at `pos` (moves there first).
    void ReleaseAt(Vec2 pos, int button = 0);
    void TouchDown(int fingerId, Vec2 pos);
    void TouchMove(int fingerId, Vec2 pos);
    void TouchUp(int fingerId);
    void Scroll(Vec2 delta);
    /// A press and release at `pos` within one frame.
    void Tap(Vec2 pos);

    void Drain(std::vector<InputEvent>& out) override;

private:
    std::vector<InputEvent> queued_;
};

/// The scripted source of the current world's input system (installing one if another is set).
ScriptedInput& ScriptInput();

} // namespace engine
