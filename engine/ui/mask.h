#pragma once
/// `Mask`: clips the drawing and the hit tests of everything below it to its own rectangle
/// (an axis-aligned scissor in screen pixels).

#include "engine/core/type_registry.h"
#include "engine/math/types.h"

namespace engine {

class Mask : public Behaviour {
    ENGINE_COMPONENT(Mask)
    /// The clip rectangle in screen pixels.
    Rect ScreenRect() const;
};

} // namespace engine
