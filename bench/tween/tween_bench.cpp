// Cost of advancing running tweens by one frame (the world's timing step with nothing else in it).
//   build/release/bench/tween/bench-tween
// The "allocs" counter is the number of heap allocations per frame, counted by the replaced global
// operator new below; a steady frame of running tweens should make none.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"
#include "engine/tween/value_tweens.h"

namespace {
long long g_allocations = 0;
}

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

// Runs frames of a world whose tweens `setup` made, counting allocations per frame.
template <class Setup> void RunFrames(benchmark::State& state, Setup setup) {
    World world;
    // Installed even without tweens, so that Arg(0) measures the frame with an idle tween system.
    world.GetOrAddSystem<TweenSystem>();
    setup(world, static_cast<int>(state.range(0)));
    world.Frame(kFrame); // first update reads the start values
    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        const long long before = g_allocations;
        world.Frame(kFrame);
        allocations += g_allocations - before;
        ++frames;
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    state.counters["tweens"] = static_cast<double>(Tweens::ActiveCount());
}

// The tween step alone (no world frame around it): the deltas of the last frame are re-used.
void TweenStepOnly(benchmark::State& state) {
    World world;
    std::vector<float> values(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < values.size(); ++i) {
        float* v = &values[i];
        DoFloat([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f + static_cast<float>(i) * 0.01f)
            .SetLoops(-1, LoopType::Yoyo);
    }
    world.Frame(kFrame);
    TweenSystem& system = *world.GetSystem<TweenSystem>();
    long long allocations = 0;
    long long steps = 0;
    for (auto _ : state) {
        const long long before = g_allocations;
        system.OnTiming(world);
        allocations += g_allocations - before;
        ++steps;
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(steps));
}
BENCHMARK(TweenStepOnly)->Arg(300);

void FloatTweens(benchmark::State& state) {
    std::vector<float> values(static_cast<size_t>(state.range(0)));
    RunFrames(state, [&](World&, int n) {
        for (int i = 0; i < n; ++i) {
            float* v = &values[static_cast<size_t>(i)];
            DoFloat([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f + i * 0.01f).SetLoops(-1, LoopType::Yoyo);
        }
    });
}
BENCHMARK(FloatTweens)->Arg(0)->Arg(100)->Arg(300)->Arg(1000);

// One long round each: the common case of a tween that plays once.
void FloatTweensOnce(benchmark::State& state) {
    std::vector<float> values(static_cast<size_t>(state.range(0)));
    RunFrames(state, [&](World&, int n) {
        for (int i = 0; i < n; ++i) {
            float* v = &values[static_cast<size_t>(i)];
            DoFloat([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1e6f);
        }
    });
}
BENCHMARK(FloatTweensOnce)->Arg(300);

void MoveTweens(benchmark::State& state) {
    RunFrames(state, [](World& world, int n) {
        for (int i = 0; i < n; ++i) {
            Transform* t = world.CreateGameObject("node")->transform();
            DoMove(t, Vec3(1.0f, 2.0f, 3.0f), 1.0f + i * 0.01f).SetLoops(-1, LoopType::Yoyo);
        }
    });
}
BENCHMARK(MoveTweens)->Arg(100)->Arg(300)->Arg(1000);

void SequencesOfThree(benchmark::State& state) {
    std::vector<float> values(static_cast<size_t>(state.range(0)));
    RunFrames(state, [&](World& world, int n) {
        for (int i = 0; i < n / 3; ++i) {
            float* v = &values[static_cast<size_t>(i)];
            Transform* t = world.CreateGameObject("node")->transform();
            Sequence s = Tweens::CreateSequence();
            s.Append(DoScale(t, 1.2f, 0.3f))
                .Join(DoFloat([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f))
                .Append(DoMoveY(t, 1.0f, 0.4f))
                .SetLoops(-1, LoopType::Restart);
        }
    });
}
BENCHMARK(SequencesOfThree)->Arg(300);

} // namespace
