// One frame of a busy world: 2000 objects with one behaviour each, 300 running tweens and 300
// pending delays. The frame runs the whole loop (fixed steps, updates, timing, late updates).

#include <benchmark/benchmark.h>

#include "engine/async/awaiters.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_system.h"

namespace {

class Spinner : public engine::Behaviour {
    ENGINE_COMPONENT(Spinner)
    float phase = 0.0f;
    void Update() override { phase += 0.01f; }
};

engine::Task<> LongWait() {
    co_await engine::Delay(3600 * 1000);
}

void BM_FrameOfBusyWorld(benchmark::State& state) {
    engine::World world;
    world.GetOrAddSystem<engine::TweenSystem>();
    for (int i = 0; i < 2000; ++i) {
        world.CreateGameObject("o")->AddComponent<Spinner>();
    }
    auto& objects = world.GetScene().Objects();
    for (int i = 0; i < 300; ++i) {
        engine::Transform* t = objects[static_cast<size_t>(i)]->transform();
        engine::DoMove(t, engine::Vec3(10, 0, 0), 2.0f).SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (int i = 0; i < 300; ++i) {
        LongWait().Forget();
    }
    world.Step(2); // starts and first frame out of the way
    for (auto _ : state) {
        world.Frame(1.0f / 60.0f);
    }
    state.counters["objects"] = 2000;
}
BENCHMARK(BM_FrameOfBusyWorld)->Unit(benchmark::kMicrosecond);

} // namespace
