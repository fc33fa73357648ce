// The runner's per-frame cost: the game's own "Runner" template on a flat track, steered by a
// scripted zigzag drag with the finger held, her energy changing every half second so a wobble is
// always running, her animator playing the walk. One world frame each iteration, with the null
// renderer (a headless run) and with the OpenGL renderer offscreen; the same world without the
// runner is the baseline, so the difference is what she costs.
//
// Run from the repository root (the package is read from assets/) with SDL_VIDEODRIVER=offscreen
// (set here when unset).

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/offscreen_gl.h"
#include "engine/assets/asset_packages.h"
#include "engine/assets/resource_package.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/window.h"
#include "game/flow/asset_helper.h"
#include "game/runner/player.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

using bench_support::OffscreenRenderer;

/// A world with the package, a track, a light and a camera behind the start, and (optionally) the
/// runner set up as the game controller does.
struct RunnerWorld {
    World world;
    Player* player = nullptr;
    Transform* camera = nullptr;
    float pointerX = 540.0f;
    float dragStep = 12.0f;
    int frame = 0;
    long swipes = 0;

    RunnerWorld(bool withRunner, std::shared_ptr<Renderer> renderer) {
        Log::SetConsole(false);
        if (renderer) {
            RenderSystem::Install(world, renderer);
        } else {
            RenderSystem::Install(world);
        }
        AssetPackages::Initialize();
        ResourcePackage* package = AssetPackages::CreatePackage("DefaultPackage");
        AssetPackages::SetDefaultPackage(package);
        auto op = package->InitializeAsync(EditorSimulateModeParameters{});
        for (int i = 0; i < 10 && !op->IsDone(); ++i) {
            world.Frame(kFrame);
        }
        GameObject* ground = world.CreateGameObject("Ground");
        ground->transform()->SetPosition({0.0f, -0.1f, 100.0f});
        ground->AddComponent<BoxCollider>()->SetSize({4.0f, 0.2f, 220.0f});
        world.CreateGameObject("Sun")->AddComponent<Light>();
        GameObject* cam = world.CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0.0f, 2.7f, -4.2f});
        cam->transform()->SetEulerAngles({17.5f, 0.0f, 0.0f});
        cam->AddComponent<Camera>();
        camera = cam->transform();
        if (withRunner) {
            GameObject* runner = AssetHelper::LoadAsset<GameObject>("Runner", true);
            if (!runner || !(player = runner->GetComponent<Player>())) {
                std::fprintf(stderr, "no Runner template in the package (run from the repository root)\n");
                std::exit(1);
            }
            player->Init();
            player->InitEnergy(50.0f);
            player->onSwipDirChanged.Subscribe([this](Vec3) { ++swipes; });
            ScriptInput().Press({pointerX, 600.0f});
        }
        for (int i = 0; i < 30; ++i) { // settle, first skinning, uploads
            Frame();
        }
    }
    ~RunnerWorld() {
        AssetPackages::Destroy();
        Log::SetConsole(true);
    }

    void Frame() {
        ++frame;
        if (player) {
            // A zigzag drag: a dozen pixels a frame, turning every 40 frames.
            if (frame % 40 == 0) {
                dragStep = -dragStep;
            }
            pointerX += dragStep;
            ScriptInput().Move({pointerX, 600.0f});
            if (frame % 30 == 0) {
                player->AddEnergy(BlendShape::Body, frame % 60 == 0 ? 30.0f : -30.0f);
            }
            Transform* t = player->transform();
            if (t->Position().z > 180.0f) {
                Vec3 p = t->Position();
                t->SetPosition({p.x, p.y, 0.0f});
            }
            camera->SetPosition(t->Position() + Vec3(0.0f, 2.7f, -4.2f));
        }
        world.Frame(kFrame);
    }
};

void Report(benchmark::State& state, RunnerWorld& w) {
    if (!w.player) {
        return;
    }
    // What shows she really ran: the walk blend in use and the swipes seen.
    state.counters["walk_blend"] = w.player->animator->GetFloat("Blend");
    state.counters["swipes"] = static_cast<double>(w.swipes);
    if (w.player->skinnedMeshRenderer) {
        state.counters["body_deforms"] = w.player->skinnedMeshRenderer->DeformCount();
    }
}

void BM_RunnerFrameHeadless(benchmark::State& state) {
    RunnerWorld w(true, nullptr);
    for (auto _ : state) {
        w.Frame();
    }
    Report(state, w);
}
BENCHMARK(BM_RunnerFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_TrackFrameHeadless(benchmark::State& state) {
    RunnerWorld w(false, nullptr);
    for (auto _ : state) {
        w.Frame();
    }
}
BENCHMARK(BM_TrackFrameHeadless)->Unit(benchmark::kMicrosecond);

// Every frame finished, so the time is the whole frame's, rasteriser included.
void GlFrames(benchmark::State& state, bool withRunner) {
    std::shared_ptr<GlRenderer> gl = OffscreenRenderer();
    RunnerWorld w(withRunner, gl);
    gl->Finish();
    for (auto _ : state) {
        w.Frame();
        gl->Finish();
    }
    Report(state, w);
}

void BM_RunnerFrameGl(benchmark::State& state) {
    GlFrames(state, true);
}
BENCHMARK(BM_RunnerFrameGl)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TrackFrameGl(benchmark::State& state) {
    GlFrames(state, false);
}
BENCHMARK(BM_TrackFrameGl)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
