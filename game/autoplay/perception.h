#pragma once
/// The bot's eyes: reads the runner's state and the props within the main camera's view through
/// ordinary scene queries (the runner's component, every active `Prop`, their colliders' boxes and
/// the camera's projection). It never reads a level file.

#include "game/autoplay/sight.h"

namespace autoplay {

/// Looks at the current world. With no runner `Sight::runner.present` is false; with no main
/// camera no prop is in view.
Sight Look();

/// Classifies a prop by its class name and the energy it gives (exposed for tests).
SightKind KindOf(const std::string& type, float energy);

} // namespace autoplay
