#pragma once
/// The runner figure's body: a smooth, closed female figure (about 1.75 units, feet on y = 0,
/// facing +z, her right to +x, arms hanging out in an A-pose) from a signed-distance model of
/// rounded cones and ellipsoids joined with smooth unions and extracted with surface nets; skinned
/// to `RunnerRig`; with the blend shapes 0 "Buns", 1 "Bosom", 2 "Body" (the game's `BlendShape`
/// values) and four material slots: 0 skin (torso, neck, head), 1 underwear top, 2 skin (arms and
/// legs), 3 underwear bottom. The underwear's edges are cut through the triangles along smooth
/// curves, so they stay clean at any detail.
///
/// Generation takes a few hundred milliseconds: build a mesh once and share it (the mesh loader
/// caches it with the package).

#include <memory>
#include <string>
#include <vector>

#include "engine/math/types.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class SkinnedMeshRenderer;
} // namespace engine

/// Generation settings.
struct RunnerBodyOptions {
    /// Edge length of the sampling grid in model units: smaller is smoother and heavier.
    float cellSize = 0.018f;
};

/// The body's makers.
class RunnerBody {
public:
    /// Blend-shape indices.
    static constexpr int kBuns = 0;
    static constexpr int kBosom = 1;
    static constexpr int kBody = 2;
    /// Material slots.
    static constexpr int kSkinSlot = 0;
    static constexpr int kTopSlot = 1;
    static constexpr int kLimbSkinSlot = 2;
    static constexpr int kBottomSlot = 3;

    /// Builds the skinned body mesh (bone weights, bind poses, the three blend shapes, four slots).
    static std::shared_ptr<engine::Mesh> BuildMesh(const RunnerBodyOptions& options = {});
    /// Signed distance from `p` (model space) to the body surface with the three shapes at
    /// weights `shapes` (each 0..1: buns, bosom, body): negative inside.
    static float Distance(engine::Vec3 p, engine::Vec3 shapes = engine::Vec3(0.0f));
    /// The underwear's fields at rest (positive on the piece): the top and the bottom.
    static float TopField(engine::Vec3 p);
    static float BottomField(engine::Vec3 p);

    /// Builds the figure under `root`: the bone hierarchy (starting with "Hips") as child nodes and
    /// a "Body" child with a SkinnedMeshRenderer using `mesh` and `materials` (four slots). Works for
    /// live objects and prefab templates alike. Returns the renderer.
    static engine::SkinnedMeshRenderer* CreateFigure(engine::GameObject& root, std::shared_ptr<engine::Mesh> mesh,
                                                     std::vector<std::shared_ptr<engine::Material>> materials);
    /// Mounts a skinned piece on a figure made by CreateFigure: a child `name` of `parent` (the
    /// figure's root or a node under it) with a skinned renderer on the figure's bones (found
    /// under `root`). Returns the renderer.
    static engine::SkinnedMeshRenderer* AddPiece(engine::GameObject& root, engine::GameObject& parent,
                                                 const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                                 std::vector<std::shared_ptr<engine::Material>> materials);
};
