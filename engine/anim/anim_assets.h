#pragma once
/// The loaders of the animation module's asset types (.anim, .controller; formats in docs/anim.md).

namespace engine {

/// Registers the clip and controller loaders with the asset module.
void RegisterAnimLoaders();

} // namespace engine
