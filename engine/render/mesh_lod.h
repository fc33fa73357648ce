#pragma once
/// Coarse triangle lists for drawing a dense mesh when it is small on screen. On a software
/// rasteriser every triangle costs the same whatever its size, so a figure of 30 000 triangles
/// 40 m down the track, a few dozen pixels tall, costs as much to draw as in close-up.
///
/// The coarse lists come from vertex clustering: the vertices are put on a grid of `cells` steps
/// over the mesh's largest extent, each cluster is drawn at its first vertex (its position, normal
/// and weights), and triangles whose corners fall into fewer than three clusters are dropped. The
/// vertex array stays as it is, so a skinned mesh is deformed as before; only the index lists are
/// shorter. Vertices cluster only with vertices of the same main bone (a hand resting near a hip
/// never joins it), of the same sub-mesh (a red brick never takes a vertex of the white mortar
/// behind it) and facing the same way (by the main axis of their normals: a box's front never
/// takes a corner of its side).

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Mesh;

/// A dense mesh small on screen is drawn with coarse triangles whose grid cells cover at most
/// this many pixels of the picture's height.
inline constexpr float kCoarseCellPixels = 2.0f;
/// The grids of the coarse levels: level k has kCoarsestCells << k steps over the mesh's largest
/// extent; a mesh taller on screen than the finest level serves is drawn with all its triangles.
inline constexpr int kCoarsestCells = 4;
inline constexpr int kCoarseLevels = 4;

/// The coarse level for a mesh `pixels` tall on screen: the coarsest whose cells cover at most
/// kCoarseCellPixels, or -1 for the full mesh.
int CoarseLevelFor(float pixels);
/// Whether coarse triangles are worth drawing: they keep at most half of the mesh's.
bool WorthDrawingCoarse(const std::vector<std::vector<std::uint32_t>>& coarse, const Mesh& mesh);

/// One coarse index list per sub-mesh of `mesh` (bind pose), on a grid of `cells` steps (>= 1)
/// over its largest extent. Every index is a vertex of the mesh; a triangle appears once.
std::vector<std::vector<std::uint32_t>> CoarseTriangles(const Mesh& mesh, int cells);

/// A mesh of its own for drawing `mesh` at coarse level `level` (the vertices its coarse triangles
/// use, with their normals, texture coordinates and colours), made once and shared by every
/// renderer of that mesh; null when the level is not worth it. For meshes that are not deformed
/// (mesh renderers). Main thread only; entries go when their mesh does.
std::shared_ptr<const Mesh> CoarseMesh(const Mesh& mesh, int level);

} // namespace engine
