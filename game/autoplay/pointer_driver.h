#pragma once
/// The bot's finger: presses, drags, releases and taps through the scripted input source, the
/// same pointer events a touch screen or mouse gives. Positions are screen pixels (origin
/// bottom-left); what it does between two frames arrives in the next frame's input step.

#include <memory>

#include "engine/input/scripted_input.h"
#include "engine/math/types.h"

namespace autoplay {

class PointerDriver {
public:
    explicit PointerDriver(std::shared_ptr<engine::ScriptedInput> input) : input_(std::move(input)) {}

    /// The finger is on the screen.
    bool Held() const { return held_; }
    /// Puts the finger down on a spot of the lower screen that no interface element covers (so
    /// the runner takes it as hers); does nothing when it is down already or no spot is free.
    void Hold();
    /// Drags the held finger sideways by `pixels` this frame (the runner reads at most a pixel a
    /// frame as a full step). Near the screen's edge the finger is lifted and put down again in
    /// the middle of a frame with no drag.
    void Drag(float pixels);
    /// Lifts the finger where it is.
    void Release();
    /// A tap (press and release in one frame) at `position`; lifts a held finger first.
    void Tap(engine::Vec2 position);

private:
    std::shared_ptr<engine::ScriptedInput> input_;
    bool held_ = false;
    engine::Vec2 at_{0.0f};
};

} // namespace autoplay
