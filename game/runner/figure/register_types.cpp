// The registered types of the runner figure: its meshes become engine mesh generators, so the
// package's mesh files can name them: "RunnerBody" and one generator per piece ("RunnerFace",
// "RunnerHairBob", …).
#include "engine/render/mesh_generators.h"
#include "game/runner/figure/runner_pieces.h"

namespace {

RunnerBodyOptions OptionsOf(const engine::MeshGeneratorParams& params) {
    RunnerBodyOptions o;
    if (params.cellSize > 0.0f) {
        o.cellSize = params.cellSize;
    }
    return o;
}

} // namespace

void RegisterGameRunnerFigureTypes() {
    engine::MeshGenerators::Register(
        "RunnerBody", [](const engine::MeshGeneratorParams& p) { return RunnerBody::BuildMesh(OptionsOf(p)); });
    for (const PieceInfo& info : RunnerPieces()) {
        RunnerPiece piece = info.piece;
        engine::MeshGenerators::Register(info.generator, [piece](const engine::MeshGeneratorParams& p) {
            return BuildRunnerPiece(piece, OptionsOf(p));
        });
    }
}
