#pragma once
/// Coarse triangle lists for drawing a dense mesh when it is small on screen. On a software
/// rasteriser every triangle costs the same whatever its size, so a figure of 30 000 triangles
/// 40 m down the track, a few dozen pixels tall, costs as much to draw as in close-up.
///
/// The coarse lists come from vertex clustering: the vertices are put on a grid of `cells` steps
/// over the mesh's largest extent, each cluster is drawn at its first vertex (its position, normal
/// and weights), and triangles whose corners fall into fewer than three clusters are dropped. The
/// vertex array stays as it is, so a skinned mesh is deformed as before; only the index lists are
/// shorter. Vertices of a skinned mesh cluster only with vertices of the same main bone, so a hand
/// resting near a hip never joins it.

#include <cstdint>
#include <vector>

namespace engine {

class Mesh;

/// One coarse index list per sub-mesh of `mesh` (bind pose), on a grid of `cells` steps (>= 1)
/// over its largest extent. Every index is a vertex of the mesh; a triangle appears once.
std::vector<std::vector<std::uint32_t>> CoarseTriangles(const Mesh& mesh, int cells);

} // namespace engine
