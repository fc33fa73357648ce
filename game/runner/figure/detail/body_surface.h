#pragma once
// The body's working surface, shared by the body mesh and the outfits cut from it.

#include "game/runner/figure/detail/surface_mesh.h"

namespace figure_detail {

/// The body surface at rest with skin weights and the three blend shapes (no slots yet). Built
/// once per cell size and kept.
const SurfaceMesh& BodySurface(float cellSize);

/// Clamps a requested cell size into the range the generators support.
float ClampCell(float cellSize, float finest, float coarsest);

} // namespace figure_detail
