// Rendering cost: one 720 x 1280 frame of a 300-object track scene with one skinned runner on the
// software rasteriser (SDL offscreen driver, Mesa llvmpipe), and its parts on their own.
//
// Run with SDL_VIDEODRIVER=offscreen (set here when unset) and LP_NUM_THREADS=4 (likewise).

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/window.h"
#include "game/runner/figure/runner_body.h"

using namespace engine;

namespace {

struct Gl {
    std::unique_ptr<Window> window;
    std::shared_ptr<GlRenderer> renderer;
};

Gl& Context() {
    static Gl gl = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LP_NUM_THREADS", "4", 0);
        Gl g;
        WindowOptions o;
        o.offscreen = true;
        o.width = 720;
        o.height = 1280;
        std::string error;
        g.window = Window::Open(o, &error);
        if (g.window) {
            g.renderer = GlRenderer::Create(*g.window, &error);
        }
        if (!g.renderer) {
            std::fprintf(stderr, "no offscreen OpenGL: %s\n", error.c_str());
            std::exit(1);
        }
        g.renderer->SetFramebufferSize({720, 1280});
        return g;
    }();
    return gl;
}

struct Scene {
    SkinnedMeshRenderer* runner = nullptr;
    Transform* leftLeg = nullptr;
    Transform* rightLeg = nullptr;
};

// 300 objects along 60 m of track: segments, rails, pick-ups, blocks, posts (phone-game polygon
// counts: 100 to 300 triangles a prop), and one skinned runner.
Scene Build(World& world, bool withRunner) {
    Scene s;
    RenderSettings::SetAmbientLight(Color(0.5f, 0.52f, 0.58f));
    GameObject* sun = world.CreateGameObject("sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->SetIntensity(0.7f);
    auto lit = [](Color c) { return std::make_shared<Material>(ShaderKind::Lit, c); };
    auto add = [&](const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat, Vec3 pos) {
        GameObject* go = world.CreateGameObject("obj");
        go->transform()->SetPosition(pos);
        go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
    };
    auto segment = Primitives::RoundedBox(Vec3(4, 0.5f, 2.9f), 0.12f, 2);
    auto rail = Primitives::Box(Vec3(0.25f, 0.3f, 2.9f));
    auto pickup = Primitives::Sphere(0.3f, 12, 9);
    auto block = Primitives::RoundedBox(Vec3(1, 0.8f, 0.6f), 0.1f, 2);
    auto post = Primitives::Cylinder(0.12f, 2.0f, 16);
    auto track = lit({0.93f, 0.78f, 0.62f});
    auto pink = lit({0.98f, 0.55f, 0.62f});
    auto green = lit({0.55f, 0.85f, 0.45f});
    int count = 0;
    for (int i = 0; i < 20; ++i, count += 3) { // 60 objects
        float z = static_cast<float>(i) * 3.0f;
        add(segment, track, {0, -0.25f, z});
        // Rails reach below the track's rounded edge, so no sky shows between the two.
        add(rail, pink, {-2.1f, 0.0f, z});
        add(rail, pink, {2.1f, 0.0f, z});
    }
    for (int i = 0; count < 300; ++i, ++count) {
        float z = 2.0f + static_cast<float>(i) * 0.25f;
        float x = static_cast<float>(i % 5 - 2) * 0.8f;
        switch (i % 4) {
        case 0:
        case 1:
            add(pickup, green, {x, 0.5f, z});
            break;
        case 2:
            add(block, pink, {x, 0.4f, z});
            break;
        default:
            add(post, pink, {((i / 4) % 2 ? -2.3f : 2.3f), 1.0f, z}); // every fourth prop: sides in turn
        }
    }
    if (withRunner) {
        GameObject* runner = world.CreateGameObject("Runner");
        auto skin = lit({1.0f, 0.8f, 0.68f});
        auto under = lit({0.95f, 0.35f, 0.55f});
        s.runner = RunnerBody::CreateFigure(*runner, RunnerBody::BuildMesh(), {skin, under, skin, under});
        s.leftLeg = runner->transform()->Find("Hips/LeftUpperLeg");
        s.rightLeg = runner->transform()->Find("Hips/RightUpperLeg");
        runner->AddComponent<BlobShadow>();
    }
    GameObject* cam = world.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 3.4f, -5.2f});
    cam->transform()->LookAt(Vec3(0, 0.9f, 2.0f));
    cam->AddComponent<Camera>()->SetFieldOfView(55.0f);
    return s;
}

// Moves the runner's legs and body shape every frame, so skinning and morphing run each frame.
void Animate(Scene& s, int frame) {
    if (!s.runner) {
        return;
    }
    float a = std::sin(static_cast<float>(frame) * 0.3f) * 30.0f;
    s.leftLeg->SetLocalRotation(math::Euler(a, 0, 0));
    s.rightLeg->SetLocalRotation(math::Euler(-a, 0, 0));
    s.runner->SetBlendShapeWeight(RunnerBody::kBody, 50.0f + 50.0f * std::sin(static_cast<float>(frame) * 0.1f));
}

void ReportMemory(benchmark::State& state) {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peak_rss_MB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
}

// `finishEachFrame`: wait for the rasteriser at the end of every frame (the latency of one frame
// alone). Without it frames follow each other as in the game loop, the rasteriser threads drawing
// one frame while the main thread prepares the next (the frame rate the game gets).
void RenderFrame(benchmark::State& state, bool withRunner, bool finishEachFrame, bool smoothEdges = true) {
    Gl& gl = Context();
    gl.renderer->SetEdgeSmoothing(smoothEdges);
    World world;
    RenderSystem::Install(world, gl.renderer);
    Scene s = Build(world, withRunner);
    int frame = 0;
    world.Frame(1.0f / 60.0f); // uploads
    gl.renderer->Finish();
    for (auto _ : state) {
        Animate(s, ++frame);
        world.Frame(1.0f / 60.0f);
        if (finishEachFrame) {
            gl.renderer->Finish();
        }
    }
    gl.renderer->Finish();
    state.counters["draw_calls"] = gl.renderer->Stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(gl.renderer->Stats().triangles);
    ReportMemory(state);
}

void BM_RenderFrame720x1280(benchmark::State& state) {
    RenderFrame(state, true, false);
}
BENCHMARK(BM_RenderFrame720x1280)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderFrame720x1280Finished(benchmark::State& state) {
    RenderFrame(state, true, true);
}
BENCHMARK(BM_RenderFrame720x1280Finished)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame with the edge-smoothing pass off: the same GPU work as the bare-OpenGL floor program.
void BM_RenderFrame720x1280Sharp(benchmark::State& state) {
    RenderFrame(state, true, false, false);
}
BENCHMARK(BM_RenderFrame720x1280Sharp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderFrame720x1280SharpFinished(benchmark::State& state) {
    RenderFrame(state, true, true, false);
}
BENCHMARK(BM_RenderFrame720x1280SharpFinished)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same world with the null renderer (a headless run): culling only, nothing deformed or drawn.
void BM_HeadlessFrame(benchmark::State& state) {
    World world;
    RenderSystem::Install(world);
    Scene s = Build(world, true);
    int frame = 0;
    for (auto _ : state) {
        Animate(s, ++frame);
        world.Frame(1.0f / 60.0f);
    }
    state.counters["deforms"] = s.runner->DeformCount();
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_RenderFrameWithoutRunner(benchmark::State& state) {
    RenderFrame(state, false, false);
}
BENCHMARK(BM_RenderFrameWithoutRunner)->Unit(benchmark::kMillisecond)->UseRealTime();

// The runner's CPU deformation alone (blend shapes and skinning of the body mesh).
void BM_SkinRunner(benchmark::State& state) {
    World world;
    GameObject* runner = world.CreateGameObject("Runner");
    auto skin = std::make_shared<Material>();
    Scene s;
    s.runner = RunnerBody::CreateFigure(*runner, RunnerBody::BuildMesh(), {skin, skin, skin, skin});
    s.leftLeg = runner->transform()->Find("Hips/LeftUpperLeg");
    s.rightLeg = runner->transform()->Find("Hips/RightUpperLeg");
    Mesh out;
    int frame = 0;
    for (auto _ : state) {
        Animate(s, ++frame);
        s.runner->BakeMesh(out);
        benchmark::DoNotOptimize(out.Vertices().data());
    }
    state.counters["vertices"] = out.VertexCount();
}
BENCHMARK(BM_SkinRunner)->Unit(benchmark::kMicrosecond);

// Building the runner body mesh (done once per run).
void BM_BuildRunnerBody(benchmark::State& state) {
    // The body's surface is kept per cell size once built; a cell size no scene above uses makes
    // the one iteration build it from scratch.
    RunnerBodyOptions fresh;
    fresh.cellSize = 0.0185f;
    for (auto _ : state) {
        auto mesh = RunnerBody::BuildMesh(fresh);
        benchmark::DoNotOptimize(mesh.get());
    }
}
BENCHMARK(BM_BuildRunnerBody)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
