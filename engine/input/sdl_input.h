#pragma once
/// An input source fed with SDL events by the app's event loop (mouse, wheel and touch).

#include <functional>

#include <SDL2/SDL_events.h>

#include "engine/input/input_event.h"

namespace engine {

class SdlInput : public InputSource {
public:
    /// Maps a position in the window (0..1 across and down, origin top-left) to screen pixels
    /// (origin bottom-left).
    using WindowMapping = std::function<Vec2(Vec2 normalised)>;

    /// Takes one SDL event (others than pointer events are ignored). Positions are flipped to the
    /// bottom-left origin using the current screen size, or go through the window mapping.
    void ProcessEvent(const SDL_Event& e);
    void Drain(std::vector<InputEvent>& out) override;
    /// Sets how window positions become screen pixels (for a picture that does not fill the
    /// window, e.g. letterboxed). Without one, the window is the screen, pixel for pixel.
    void SetWindowMapping(WindowMapping mapping) { mapping_ = std::move(mapping); }

private:
    Vec2 FromWindow(Uint32 windowId, int x, int y) const;
    Vec2 FromNormalised(float x, float y) const;
    std::vector<InputEvent> queued_;
    WindowMapping mapping_;
};

} // namespace engine
