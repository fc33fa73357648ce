// The game's start-up and its level loads, headless (null renderer), with the shipped package,
// settings and scene:
//
//     build/release/bench/startup/bench_startup
//
// - Startup/offline: the phone build's start-up (offline package, its one-second wait of game
//   time) from loading the game scene to "menu open, level on stage": wall time of every frame
//   run until then, at 1/60 s of game time a frame, as fast as they go.
// - Startup/editor: the same over the package folder (the desktop's editor simulation).
// - LoadNormalLevel: one LoadNormalLevel of the largest normal level of the table (by objects in
//   its template), the old level and runner cleared; then the first frame after it (with its
//   physics step) and a frame later on, to show there is no hitch right after a load. Its
//   counter first_load_ms is the first load of that level, with its template read and built.
// - LoadGallery: the same for the prop gallery, every prop kind on one level.
// - ReadMeshData/body, /all: decoding the runner's baked body mesh, and all her baked meshes,
//   from bytes already in memory (what a load costs besides reading the file).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bench/support/game_session.h"
#include "engine/assets/asset_packages.h"
#include "engine/assets/asset_paths.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/attribution.h"
#include "engine/platform/settings.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_data_file.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "game/data/player_data_ctr.h"
#include "game/flow/asset_helper.h"
#include "game/flow/game_ctr.h"
#include "game/flow/game_scene.h"
#include "game/flow/level.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using bench_support::Fresh;
using bench_support::StartUp;
using bench_support::TemplateObjects;

void Startup(benchmark::State& state, bool phone) {
    engine::LogCapture quiet;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Fresh fresh(phone);
            engine::World world;
            engine::RenderSystem::Install(world, std::make_shared<engine::NullRenderer>(engine::IVec2(540, 960)));
            GameCtr* ctr = nullptr;
            state.ResumeTiming();
            frames = StartUp(world, ctr);
            state.PauseTiming();
            if (frames < 0) {
                state.SkipWithError("start-up did not finish");
            }
        }
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}

// Runs `load` in the timed loop and measures, untimed, the first frame after each load (with its
// physics step) and a frame ten frames later.
template <class Load> void MeasureLoads(benchmark::State& state, engine::World& world, Load load) {
    double firstFrame = 0.0;
    double laterFrame = 0.0;
    for (auto _ : state) {
        load();
        state.PauseTiming();
        auto t0 = Clock::now();
        world.Frame(1.0f / 60.0f); // the first frame after the load, with a physics step
        auto t1 = Clock::now();
        world.Step(10);
        auto t2 = Clock::now();
        world.Frame(1.0f / 60.0f);
        auto t3 = Clock::now();
        firstFrame += std::chrono::duration<double, std::micro>(t1 - t0).count();
        laterFrame += std::chrono::duration<double, std::micro>(t3 - t2).count();
        state.ResumeTiming();
    }
    state.counters["first_frame_us"] = firstFrame / static_cast<double>(state.iterations());
    state.counters["later_frame_us"] = laterFrame / static_cast<double>(state.iterations());
}

// A desktop game that has finished its start-up, headless, for the level loads.
struct StartedGame {
    engine::LogCapture quiet;
    Fresh fresh{false};
    engine::World world;
    GameCtr* ctr = nullptr;

    /// Runs start-up; false (and the benchmark skipped) when it did not finish.
    bool Start(benchmark::State& state) {
        engine::RenderSystem::Install(world, std::make_shared<engine::NullRenderer>(engine::IVec2(540, 960)));
        if (StartUp(world, ctr) < 0) {
            state.SkipWithError("start-up did not finish");
            return false;
        }
        return true;
    }
};

void LoadNormalLevel(benchmark::State& state) {
    StartedGame game;
    if (!game.Start(state)) {
        return;
    }
    GameCtr* ctr = game.ctr;
    // The largest normal level.
    std::vector<LevelConfigData> rows = ctr->GetNormalLevelList();
    int largest = 0;
    int objects = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        int n = TemplateObjects(rows[i].TemplatePath);
        if (n > objects) {
            objects = n;
            largest = static_cast<int>(i);
        }
    }
    PlayerDataCtr::PlayerData()->LevelIndex = largest;
    // The first load of it, apart: counting the levels' objects loaded their templates, so they
    // are dropped first, and this load reads and builds the level and every prop it uses that no
    // handle holds (as a level reached for the first time after the game starts does).
    engine::AssetPackages::GetDefaultPackage()->UnloadUnusedAssets();
    auto t0 = Clock::now();
    ctr->LoadNormalLevel();
    state.counters["first_load_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    game.world.Step(2);
    MeasureLoads(state, game.world, [ctr] { ctr->LoadNormalLevel(); });
    state.counters["objects"] = objects;
    state.SetLabel(rows.empty() ? "" : rows[static_cast<size_t>(largest)].TemplatePath);
}

// Decodes the runner's baked meshes (only the body when `bodyOnly`).
void ReadMeshData(benchmark::State& state, bool bodyOnly) {
    std::vector<std::vector<std::uint8_t>> files;
    for (const auto& e : fs::directory_iterator(fs::path(SR_SOURCE_ASSETS_DIR) / "DefaultPackage" / "Runner")) {
        if (e.path().extension() == ".meshdata" && (!bodyOnly || e.path().stem() == "RunnerBody")) {
            std::ifstream in(e.path(), std::ios::binary);
            files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    size_t bytes = 0;
    int vertices = 0;
    for (auto _ : state) {
        vertices = 0;
        for (const auto& f : files) {
            vertices += engine::ReadMeshData(f)->VertexCount();
        }
    }
    for (const auto& f : files) {
        bytes += f.size();
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["vertices"] = vertices;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The prop gallery (every prop kind on one level, Props/Gallery) loaded as a level of its own.
void LoadGallery(benchmark::State& state) {
    StartedGame game;
    if (!game.Start(state)) {
        return;
    }
    GameCtr* ctr = game.ctr;
    LevelConfigData row;
    row.ID = 900;
    row.TemplatePath = "Gallery";
    // The first load of the gallery in the process, apart: it also reads and builds the assets
    // that only the gallery uses.
    auto t0 = Clock::now();
    bool loaded = ctr->LoadLevel(row) != nullptr;
    state.counters["first_load_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    game.world.Step(2);
    // As the controller's own loads do: the level on stage (and with it the runner) is cleared first.
    MeasureLoads(state, game.world, [ctr, &row, &loaded] {
        if (Level* old = ctr->GetLevel()) {
            old->Clear();
        }
        loaded = ctr->LoadLevel(row) != nullptr && loaded;
    });
    if (!loaded) {
        state.SkipWithError("the level did not load");
    }
    state.counters["objects"] = TemplateObjects("Gallery");
    state.SetLabel("Gallery");
}

} // namespace

BENCHMARK_CAPTURE(Startup, offline, true)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(Startup, editor, false)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(LoadNormalLevel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadMeshData, body, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadMeshData, all, false)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadGallery)->Unit(benchmark::kMillisecond);
