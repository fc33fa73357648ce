// A large level replacing another one, and the frames right after it:
//
//     build/release/bench/level_load/bench_level_load
//
// The level: 600 track pieces (solid boxes 4 x 0.2 x 10 along +z), 1500 trigger props and 200
// solid obstacles spread over its 6 km, 2300 colliders in all, instantiated from a template; a
// runner (rigid body and capsule) stands at its start. Each iteration destroys the old level,
// instantiates the new one and, in the "built in the load" case, calls
// PhysicsWorld::ApplyPendingChanges as GameCtr's level load does; that is the timed part. Then
// frames of 1/60 s run (each with at most one physics step of 0.02 s); the physics steps are timed
// one by one (the physics world system's fixed step), and so are a few whole frames:
//
// - first_step_us: the first physics step after the load;
// - worst_step_us: the slowest step of the first 20 frames after the load;
// - later_step_us: the mean step of frames 60 to 120 after the load;
// - worst_frame_us: the slowest whole frame of the first 20 (one of them frees the old level's
//   objects, which is not physics work).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/assets/prefab.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

void AddBox(engine::Prefab& prefab, engine::GameObject* root, engine::Vec3 pos, engine::Vec3 size, bool trigger) {
    engine::GameObject* go = prefab.Templates().CreateGameObject(trigger ? "Trigger" : "Solid", root->transform());
    go->transform()->SetPosition(pos);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
}

std::shared_ptr<engine::Prefab> MakeLevel() {
    auto prefab = std::make_shared<engine::Prefab>();
    engine::GameObject* root = prefab->Templates().CreateGameObject("Level", nullptr);
    constexpr int kPieces = 600;
    constexpr int kTriggers = 1500;
    constexpr int kObstacles = 200;
    constexpr float kLength = kPieces * 10.0f;
    for (int i = 0; i < kPieces; ++i) {
        AddBox(*prefab, root, {0.0f, -0.1f, (static_cast<float>(i) + 0.5f) * 10.0f}, {4.0f, 0.2f, 10.0f}, false);
    }
    // Spread across five lanes, in the order a level lays them out (along the track).
    for (int i = 0; i < kTriggers; ++i) {
        const float x = -1.5f + 0.75f * static_cast<float>((i * 3) % 5);
        const float z = 10.0f + (static_cast<float>(i) + 0.5f) * (kLength - 20.0f) / kTriggers;
        AddBox(*prefab, root, {x, 0.5f, z}, {0.6f, 0.6f, 0.6f}, true);
    }
    for (int i = 0; i < kObstacles; ++i) {
        const float x = -1.5f + 0.75f * static_cast<float>((i * 2) % 5);
        const float z = 10.0f + (static_cast<float>(i) + 0.5f) * (kLength - 20.0f) / kObstacles;
        AddBox(*prefab, root, {x, 0.5f, z}, {1.0f, 1.0f, 0.5f}, false);
    }
    prefab->SetRoot(root);
    return prefab;
}

/// The engine's physics world with every fixed step timed.
class TimedPhysicsWorld final : public engine::PhysicsWorld {
public:
    void OnFixedStep(engine::World& world, float dt) override {
        const auto t0 = Clock::now();
        engine::PhysicsWorld::OnFixedStep(world, dt);
        steps.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    std::vector<double> steps;
};

double FrameMicros(engine::World& world) {
    const auto t0 = Clock::now();
    world.Frame(kFrame);
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

void LevelLoad(benchmark::State& state, bool buildInLoad) {
    engine::LogCapture quiet;
    const std::shared_ptr<engine::Prefab> level = MakeLevel();
    engine::World world;
    auto timed = std::make_unique<TimedPhysicsWorld>();
    TimedPhysicsWorld& physics = *timed;
    world.SetSystem<engine::PhysicsWorld>(std::move(timed));
    engine::GameObject* runner = world.CreateGameObject("Runner");
    runner->transform()->SetPosition({0.0f, 0.82f, 2.0f});
    runner->AddComponent<engine::Rigidbody>();
    runner->AddComponent<engine::CapsuleCollider>();
    engine::GameObject* current = engine::Instantiate(*level->Root(), nullptr);
    world.Step(30, kFrame);

    double first = 0.0;
    double worst = 0.0;
    double later = 0.0;
    double worstFrame = 0.0;
    for (auto _ : state) {
        engine::Destroy(current);
        current = engine::Instantiate(*level->Root(), nullptr);
        if (buildInLoad) {
            physics.ApplyPendingChanges();
        }
        state.PauseTiming();
        physics.steps.clear();
        double frame = 0.0;
        for (int i = 0; i < 20; ++i) {
            frame = std::max(frame, FrameMicros(world));
        }
        worstFrame += frame;
        const std::vector<double> early = physics.steps;
        world.Step(40, kFrame);
        physics.steps.clear();
        world.Step(60, kFrame);
        first += early.front();
        worst += *std::max_element(early.begin(), early.end());
        double sum = 0.0;
        for (double s : physics.steps) {
            sum += s;
        }
        later += sum / static_cast<double>(physics.steps.size());
        state.ResumeTiming();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["first_step_us"] = first / n;
    state.counters["worst_step_us"] = worst / n;
    state.counters["later_step_us"] = later / n;
    state.counters["worst_frame_us"] = worstFrame / n;
}

} // namespace

BENCHMARK_CAPTURE(LevelLoad, built_in_load, true)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(LevelLoad, built_by_first_step, false)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
