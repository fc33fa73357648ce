#pragma once
/// The procedural runner figure: a smooth, continuous female body mesh built from a signed-distance
/// model (rounded cones and ellipsoids joined with smooth unions, extracted as one closed surface),
/// rigged to a 17-bone skeleton and carrying the three blend shapes the game drives:
///   0 "Buns"  (fuller buttocks), 1 "Bosom" (fuller bust), 2 "Body" (fuller figure overall).
/// Four sub-meshes / material slots: 0 skin (torso, neck, head), 1 underwear top, 2 skin (arms and
/// legs), 3 underwear bottom.
///
/// Model space: feet on y = 0, facing +z, her right hand toward +x, about 1.75 units tall, arms
/// hanging out to the sides (A-pose). Every bone's rest rotation is the identity, so animation
/// clips key plain rotations about the model axes (x pitches a limb forward or back, z swings it
/// out to the side).
///
/// Generation takes some tens of milliseconds: build the mesh once and share it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/types.h"

namespace engine {

class GameObject;
class Material;
class Mesh;
class SkinnedMeshRenderer;

/// Outfit pieces made for the figure (skinned to the same rig).
enum class RunnerPiece {
    /// A cap of hair leaving the face free, with a ponytail. Blend shape 0 follows the body's
    /// "Body" (index 2).
    Hair,
};

/// Generation settings.
struct RunnerBodyOptions {
    /// Edge length of the sampling grid in model units: smaller is smoother and heavier
    /// (0.02 gives about 5 400 vertices and 10 800 triangles; 0.016 about 8 400 and 16 800).
    float cellSize = 0.02f;
};

/// The skeleton: bone names, parents (-1 for the root) and rest positions in model space.
struct RunnerRig {
    /// One bone: name, parent index (-1 for the root) and rest position in model space.
    struct Bone {
        std::string name;
        int parent;
        Vec3 position;
    };
    std::vector<Bone> bones;
    /// Index of the named bone, -1 when there is none.
    int IndexOf(std::string_view name) const;
};

/// The runner figure's makers (see the top of this file).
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

    /// The skeleton shared by the body and its pieces.
    static const RunnerRig& Rig();
    /// Builds the skinned body mesh (bone weights, bind poses for `Rig()`, the three blend shapes).
    static std::shared_ptr<Mesh> BuildMesh(const RunnerBodyOptions& options = {});
    /// Signed distance from `p` (model space) to the body surface with the three shapes at
    /// weights `shapes` (each 0..1: buns, bosom, body): negative inside.
    static float Distance(Vec3 p, Vec3 shapes = Vec3(0.0f));

    /// Builds the figure under `root`: the bone hierarchy (starting with "Hips") as child nodes
    /// and a "Body" child with a SkinnedMeshRenderer using `mesh` and `materials` (four slots).
    /// Works for live objects and prefab templates alike. Returns the renderer.
    static SkinnedMeshRenderer* CreateFigure(GameObject& root, std::shared_ptr<Mesh> mesh,
                                             std::vector<std::shared_ptr<Material>> materials);

    /// Builds an outfit piece: a skinned mesh on the figure's rig (one sub-mesh) whose own blend
    /// shapes follow the body's as listed for each piece, so the piece keeps fitting when the body
    /// changes. Pieces are sampled at a cell of at most 0.012.
    static std::shared_ptr<Mesh> BuildPiece(RunnerPiece piece, const RunnerBodyOptions& options = {});
    /// Mounts a piece on a figure made by CreateFigure: a child `name` of `root` with a skinned
    /// renderer on the figure's bones. Returns the renderer.
    static SkinnedMeshRenderer* AddPiece(GameObject& root, const char* name, std::shared_ptr<Mesh> mesh,
                                         std::shared_ptr<Material> material);
};

} // namespace engine
