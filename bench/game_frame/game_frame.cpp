// The game's frame while a level is played: the heaviest level of the level table (by objects in
// its template, normal and challenge rows alike) in the real game — the shipped package, settings
// and scene, the runner from her template, the screens, the sounds — played by the autoplay bot
// through the pointer alone, from the menu's PLAY button to the result screen, as
// `shape-runner --autoplay` plays it. The bot's own work after each frame is not timed.
//
//     build/release/bench/game_frame/bench-game-frame
//
// - BM_GameFrameHeadless: the null renderer (a headless run): game logic, physics, animation,
//   tweens, the UI and its drawing list, the mixer on the null device.
// - BM_GameFrameGl: OpenGL offscreen at 720 x 1280, frames back to back as the game loop runs
//   them (one frame in flight).
// - BM_GameFrameGlSharp: the same with edge smoothing off.
// - BM_GameFrameGlFinished: smoothing on, each frame waited for until its last pixel is drawn.
//
// Every iteration is one world frame of a play-through. A play-through runs from the frame the
// in-game screen opens until the success or the lose screen opens; then, untimed, a fresh game
// starts and the level is played again. Counters: the frames of one play-through, the
// median, 99th percentile and slowest frame (µs), the level's objects, and how the plays ended.
//
// Run from the repository root with SDL_VIDEODRIVER=offscreen (set here when unset).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/game_session.h"
#include "bench/support/offscreen_gl.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "engine/ui/ad_rendering.h"
#include "engine/ui/ui_rendering.h"
#include "framework/ui/ui.h"
#include "game/autoplay/autoplay_bot.h"
#include "game/flow/ground_probe.h"
#include "game/flow/level_config.h"
#include "game/screens/game_form.h"
#include "game/screens/lose_form.h"
#include "game/screens/succ_form.h"

namespace {

using Clock = std::chrono::steady_clock;
using TorvaneFramework::Runtime::UI::UI;

constexpr float kFrame = 1.0f / 60.0f;
/// Frames a play-through may take at most, from the in-game screen on (a minute).
constexpr int kMaxFrames = 3600;
/// Frames of the GL benchmarks: about two play-throughs of the heaviest level (the whole run,
/// not only its start).
constexpr int kGlFrames = 3000;

/// The level to play: the row whose template has the most objects.
struct Choice {
    int id = 0;
    std::string templatePath;
    int objects = 0;
};

/// One game, from a fresh start-up to the end of one play-through of the chosen level.
struct PlayThrough {
    engine::LogCapture quiet;
    bench_support::Fresh fresh{false};
    engine::World world;
    GameCtr* ctr = nullptr;
    std::shared_ptr<engine::ScriptedInput> finger = std::make_shared<engine::ScriptedInput>();
    std::unique_ptr<autoplay::AutoplayBot> bot;
    bool playing = false; // the in-game screen has opened
    int playFrames = 0;
    std::string outcome;
    int subscription = 0;

    explicit PlayThrough(std::shared_ptr<engine::Renderer> renderer) {
        engine::RenderSystem::Install(world, std::move(renderer));
        engine::InstallUiRendering(world);
        engine::InstallAdRendering(world);
        InstallGroundProbe();
        world.GetOrAddSystem<engine::InputSystem>().SetSource(finger);
        subscription = UI::onAnyShow.Subscribe([this](UI& screen) {
            if (dynamic_cast<GameForm*>(&screen)) {
                playing = true;
            } else if (dynamic_cast<SuccForm*>(&screen)) {
                outcome = "passed";
            } else if (dynamic_cast<LoseForm*>(&screen)) {
                outcome = "failed";
            }
        });
    }
    ~PlayThrough() { UI::onAnyShow.Unsubscribe(subscription); }

    /// Starts the game, puts level `id` on stage and lets the bot play until the in-game screen is
    /// open; false when start-up did not finish or the bot did not start the run.
    bool Start(int id) {
        if (bench_support::StartUp(world, ctr) < 0 || !ctr->LoadLevelById(id)) {
            return false;
        }
        bot = std::make_unique<autoplay::AutoplayBot>(finger);
        for (int i = 0; i < 600 && !playing; ++i) {
            Frame();
        }
        return playing;
    }
    /// One frame of the game, then the bot's look and act (not part of the game's frame).
    void Frame() {
        world.Frame(kFrame);
        AfterFrame();
    }
    void AfterFrame() {
        if (playing) {
            ++playFrames;
        }
        bot->AfterFrame(kFrame);
    }
    bool Over() const { return !outcome.empty() || playFrames >= kMaxFrames; }
};

Choice Heaviest() {
    static const Choice choice = [] {
        PlayThrough probe(std::make_shared<engine::NullRenderer>(engine::IVec2(720, 1280)));
        Choice best;
        GameCtr* ctr = nullptr;
        if (bench_support::StartUp(probe.world, ctr) < 0) {
            std::fprintf(stderr, "the game did not start\n");
            std::exit(1);
        }
        for (const LevelConfigData& row : ctr->GetLevelConfig()->Datas()) {
            const int objects = bench_support::TemplateObjects(row.TemplatePath);
            if (objects > best.objects) {
                best = {row.ID, row.TemplatePath, objects};
            }
        }
        return best;
    }();
    return choice;
}

/// CPU time of the whole process so far, milliseconds.
double ProcessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void PlayFrames(benchmark::State& state, std::shared_ptr<engine::Renderer> renderer, engine::GlRenderer* finish) {
    const Choice level = Heaviest();
    std::unique_ptr<PlayThrough> play;
    std::vector<double> frameUs;
    int plays = 0;
    int passed = 0;
    int failed = 0;
    long framesInPlays = 0;
    double triangles = 0.0;
    double processCpuMs = 0.0; // every thread of the process: the rasteriser's threads too
    double drawCalls = 0.0;
    auto begin = [&] {
        play.reset();
        play = std::make_unique<PlayThrough>(renderer);
        if (!play->Start(level.id)) {
            state.SkipWithError("the game did not start or the level did not load");
            return false;
        }
        if (finish) {
            finish->Finish();
        }
        ++plays;
        return true;
    };
    auto end = [&] {
        passed += play->outcome == "passed" ? 1 : 0;
        failed += play->outcome == "failed" ? 1 : 0;
        framesInPlays += play->playFrames;
    };
    if (!begin()) {
        return;
    }
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double cpu0 = ProcessCpuMs();
        play->world.Frame(kFrame);
        if (finish) {
            finish->Finish();
        }
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        state.SetIterationTime(us * 1e-6);
        frameUs.push_back(us);
        processCpuMs += ProcessCpuMs() - cpu0;
        play->AfterFrame();
        triangles += static_cast<double>(renderer->Stats().triangles);
        drawCalls += renderer->Stats().drawCalls;
        if (play->Over()) {
            state.PauseTiming();
            end();
            const bool started = begin();
            state.ResumeTiming();
            if (!started) {
                break;
            }
        }
    }
    --plays; // the last one was cut short by the end of the measurement
    if (plays > 0) {
        state.counters["frames_per_play"] = static_cast<double>(framesInPlays) / plays;
    }
    state.counters["plays"] = plays;
    state.counters["passed"] = passed;
    state.counters["failed"] = failed;
    state.counters["p50_us"] = Percentile(frameUs, 0.5);
    state.counters["p99_us"] = Percentile(frameUs, 0.99);
    state.counters["max_us"] = Percentile(frameUs, 1.0);
    state.counters["objects"] = level.objects;
    state.counters["level_id"] = level.id;
    if (renderer->DrawsPixels() && !frameUs.empty()) {
        state.counters["triangles"] = triangles / static_cast<double>(frameUs.size());
        state.counters["draw_calls"] = drawCalls / static_cast<double>(frameUs.size());
        state.counters["process_cpu_ms"] = processCpuMs / static_cast<double>(frameUs.size());
    }
    state.SetLabel(level.templatePath);
}

void BM_GameFrameHeadless(benchmark::State& state) {
    PlayFrames(state, std::make_shared<engine::NullRenderer>(engine::IVec2(720, 1280)), nullptr);
}
BENCHMARK(BM_GameFrameHeadless)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(3.0);

void BM_GameFrameGl(benchmark::State& state) {
    PlayFrames(state, bench_support::OffscreenRenderer(), nullptr);
}
BENCHMARK(BM_GameFrameGl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kGlFrames);

// The same with edge smoothing off: what the filter costs on the software rasteriser.
void BM_GameFrameGlSharp(benchmark::State& state) {
    std::shared_ptr<engine::GlRenderer> gl = bench_support::OffscreenRenderer();
    gl->SetEdgeSmoothing(false);
    PlayFrames(state, gl, nullptr);
    gl->SetEdgeSmoothing(true);
}
BENCHMARK(BM_GameFrameGlSharp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kGlFrames);

void BM_GameFrameGlFinished(benchmark::State& state) {
    std::shared_ptr<engine::GlRenderer> gl = bench_support::OffscreenRenderer();
    PlayFrames(state, gl, gl.get());
}
BENCHMARK(BM_GameFrameGlFinished)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kGlFrames);

} // namespace
