#pragma once
// The runner's content as the package holds it: what the tool writes and the icon renderer builds.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/types.h"
#include "game/runner/figure/runner_pieces.h"

namespace engine {
class GameObject;
class Material;
class Scene;
class SkinnedMeshRenderer;
} // namespace engine

/// An outfit piece mounted under the model: its piece, its `Clothing` id, what it covers (0 hair,
/// 1 body) and its own colour.
struct OutfitPiece {
    RunnerPiece piece;
    int id;
    int bodyPart;
    engine::Color color;
};

/// A ClothingData asset: its location and the pieces it puts on.
struct OutfitData {
    const char* location;
    const char* looks;
    std::vector<int> pieceIds;
};

const std::vector<OutfitPiece>& OutfitPieces();
const std::vector<OutfitData>& Outfits();
const OutfitPiece* FindPiece(int id);

/// Node paths inside the runner template.
namespace runner_paths {
inline constexpr const char* kModel = "Model";
inline constexpr const char* kSkinModel = "Model/SkinModel";
inline constexpr const char* kRotateModel = "Model/SkinModel/RotateModel";
inline constexpr const char* kFigure = "Model/SkinModel/RotateModel/Figure";
} // namespace runner_paths

/// The figure with every piece, built in `scene` under a new root `name` with materials whose
/// locations are the package's. Used by the writer (as a template) and by the icon renderer (live).
/// `cell` is the mesh detail. Returns the root.
engine::GameObject* BuildRunnerTree(engine::Scene& scene, const std::string& name, float cell);
