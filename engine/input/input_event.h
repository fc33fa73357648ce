#pragma once
/// Raw input events as the sources deliver them; the input system turns them into frame state.

#include <vector>

#include "engine/math/types.h"

namespace engine {

struct InputEvent {
    enum class Kind { ButtonDown, ButtonUp, PointerMove, TouchDown, TouchMove, TouchUp, Scroll };
    Kind kind;
    int id = 0;       // mouse button (0 left, 1 right, 2 middle) or finger id
    Vec2 position{0}; // pixels, origin bottom-left; for Scroll: the wheel delta
};

/// Where input comes from: SDL events in the app, a script in tests and automated play.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Appends the events that arrived since the last call.
    virtual void Drain(std::vector<InputEvent>& out) = 0;
};

} // namespace engine
