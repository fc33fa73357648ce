#pragma once
/// An input source fed with SDL events by the app's event loop (mouse, wheel and touch).

#include <SDL2/SDL_events.h>

#include "engine/input/input_event.h"

namespace engine {

class SdlInput : public InputSource {
public:
    /// Takes one SDL event (others than pointer events are ignored). Positions are flipped to the
    /// bottom-left origin using the current screen size.
    void ProcessEvent(const SDL_Event& e);
    void Drain(std::vector<InputEvent>& out) override;

private:
    std::vector<InputEvent> queued_;
};

} // namespace engine
