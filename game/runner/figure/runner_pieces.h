#pragma once
/// The pieces mounted on the runner figure besides her body: the face, the close-cropped base hair
/// that is always on, and the outfit pieces (hair styles and body outfits) that the game switches
/// on and off. Every piece is a skinned mesh on `RunnerRig`; outfit pieces carry blend shapes that
/// follow the body's (see `PieceInfo::followsBody`), so they keep fitting as her body changes.

#include <memory>
#include <vector>

#include "game/runner/figure/runner_body.h"

/// Every piece the figure can wear.
enum class RunnerPiece {
    Face,         ///< eyes, brows and lips (four slots: eye white, iris, dark lines, lips)
    BaseHair,     ///< a close cap of hair, worn under every hair style
    HairPonytail, ///< a high ponytail with a band
    HairBob,      ///< a chin-length bob with a fringe
    HairLong,     ///< long straight hair down the back
    HairBuns,     ///< two buns on top of the head
    SportTop,     ///< a cropped sports top
    SportShorts,  ///< short sports shorts
    Swimsuit,     ///< a one-piece swimsuit
    Dress,        ///< a strappy dress with a flared skirt
    TrackJacket,  ///< a long-sleeved jacket
    TrackPants,   ///< long trousers
};

/// What is known about a piece.
struct PieceInfo {
    RunnerPiece piece;
    const char* name;      ///< node and file name stem ("HairBob")
    const char* generator; ///< mesh generator name ("RunnerHairBob")
    int slotCount;         ///< material slots
    /// The body blend shape (0 Buns, 1 Bosom, 2 Body) that each of the piece's own blend shapes
    /// follows, in the piece's shape order.
    std::vector<int> followsBody;
};

/// The pieces and their facts, in enum order.
const std::vector<PieceInfo>& RunnerPieces();
/// The facts of one piece.
const PieceInfo& InfoOf(RunnerPiece piece);

/// Builds a piece's mesh. Pieces are sampled finer than the body (at most `options.cellSize`).
std::shared_ptr<engine::Mesh> BuildRunnerPiece(RunnerPiece piece, const RunnerBodyOptions& options = {});
