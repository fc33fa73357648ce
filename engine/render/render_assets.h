#pragma once
/// The loaders of the render module's asset types (.mesh, .mat; formats in docs/render.md).

namespace engine {

/// Registers the mesh and material loaders with the asset module.
void RegisterRenderLoaders();

} // namespace engine
