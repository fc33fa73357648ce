/*
 * Runs one session from the parsed options to the process exit status. RunApp chooses a renderer,
 * opens the input and output files, builds a world, attaches one pointer source and loads either
 * the game scene or the prefab viewer. It then steps the world frame by frame until a limit, a
 * signal, the window, the game or the bot ends the loop. The helpers before it read finished
 * frames back as pictures, log pointer presses and check the requested start level. The world
 * lives in an inner block so that it is gone before the renderer and the windows it draws with.
 */
#include "app/game_app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/portrait_window.h"
#include "app/view_scene.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/input/scripted_input.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/ad_mediation.h"
#include "engine/platform/application.h"
#include "engine/platform/event_log.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/ui/ad_rendering.h"
#include "engine/ui/ui_rendering.h"
#include "game/autoplay/autoplay_bot.h"
#include "game/flow/game_ctr.h"
#include "game/flow/game_scene.h"
#include "game/flow/ground_probe.h"

namespace app {

// volatile sig_atomic_t is the type a signal handler may write. The frame loop reads it at the top
// of each turn, so a stop request lets the current frame finish and the normal shutdown still
// runs.
volatile std::sig_atomic_t g_stopRequested = 0;

using engine::Log;

// RunApp prints this when a windowed run finds no display and no --frames was given; with --frames
// it falls back to a headless run instead.
const char* NoDisplayHelp() {
    return "shape-runner: there is no display to open the game window on, and nothing says how long to run unseen.\n"
           "To look at the game offscreen, write pictures:\n"
           "  --screenshot shot.png --frames 240      the 240th frame\n"
           "  --screenshot-at 60=a.png --screenshot-at 240=b.png\n"
           "To run with no pictures: --headless --frames N, or --headless alone to run until the game quits.\n";
}

namespace {

// The offscreen renderer for screenshots: SDL's offscreen driver, a framebuffer of the asked size.
std::shared_ptr<engine::Renderer> OpenOffscreen(const AppOptions& o, std::unique_ptr<engine::Window>& window) {
    // The window goes back to the caller through the reference, because it has to live as long as
    // the renderer created on it. Both steps write to the same error string, so the message gives
    // the reason of whichever one failed.
    engine::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.offscreen = true;
    std::string error;
    window = engine::Window::Open(wo, &error);
    std::shared_ptr<engine::GlRenderer> gl = window ? engine::GlRenderer::Create(*window, &error) : nullptr;
    if (!gl) {
        Log::Error("Cannot render the screenshots offscreen: {0}", error);
        return nullptr;
    }
    gl->SetFramebufferSize({o.width, o.height});
    Log::Info("Renderer: OpenGL on the {0} video driver ({1})", window->VideoDriver(), window->GlDescription());
    return gl;
}

// Reads whatever the renderer drew last, so it has to be called after world.Frame and before the
// next one. The result tells the caller whether to change the exit status; the run itself is not
// stopped here.
bool WriteShot(engine::Renderer& renderer, const std::string& file, int frame) {
    engine::PixelImage image;
    if (!renderer.ReadPixels(image)) {
        Log::Error("Cannot read frame {0} back for the screenshot {1}", frame, file);
        return false;
    }
    std::string error;
    if (!engine::WritePng(image, file, &error)) {
        Log::Error("Screenshot: {0}", error);
        return false;
    }
    Log::Info("Screenshot of frame {0} written to {1} ({2} x {3})", frame, file, image.width, image.height);
    return true;
}

// A press or release of the primary pointer this frame, in canvas units and screen pixels.
void EmitPointerEvents() {
    const bool down = engine::Input::PointerPressed();
    const bool up = engine::Input::PointerReleased();
    if (!down && !up) {
        return;
    }
    const engine::Vec2 p = engine::Input::PointerPosition();
    const engine::Vec2 screen(static_cast<float>(engine::Screen::Width()),
                              static_cast<float>(engine::Screen::Height()));
    // Scales each axis by canvas size over screen size, so the centre of the screen gives the
    // centre of the canvas at any window size. These are the units of the input scripts; px and py
    // keep the raw pixels.
    const engine::Vec2 c = p * engine::kScriptCanvasSize / screen;
    // A press and a release can fall into the same frame. Both are then written, the press first.
    for (const char* name : {down ? "pointer_down" : nullptr, up ? "pointer_up" : nullptr}) {
        if (name) {
            engine::EventLog::Emit(name, {{"x", c.x}, {"y", c.y}, {"px", p.x}, {"py", p.y}});
        }
    }
}

// The ids of the level rows `--level` can name (normal and challenge rows), runs written as
// ranges: "1-30, 101-106".
std::string PlayableLevelIds(GameCtr& ctr) {
    std::vector<int> ids;
    for (const auto& rows : {ctr.GetNormalLevelList(), ctr.GetChallengeLevelList()}) {
        for (const LevelConfigData& row : rows) {
            ids.push_back(row.ID);
        }
    }
    std::sort(ids.begin(), ids.end());
    // unique drops only neighbouring duplicates, hence the sort before it. An id that occurs in
    // both lists is printed once.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::string out;
    for (size_t i = 0; i < ids.size();) {
        size_t j = i;
        // Extends j while the ids are consecutive: 1, 2, 3, 7 gives "1-3", then "7". The
        // comparison is done in long long because adding 1 to the largest int would overflow.
        while (j + 1 < ids.size() && static_cast<long long>(ids[j + 1]) == static_cast<long long>(ids[j]) + 1) {
            ++j;
        }
        out += (out.empty() ? "" : ", ") + std::to_string(ids[i]) + (j > i ? "-" + std::to_string(ids[j]) : "");
        i = j + 1;
    }
    return out.empty() ? std::string("none") : out;
}

// After start-up: whether the level `--level` asked for is on stage; if not, says so (the table is
// known only now) and gives false.
bool StartLevelIsOnStage(int id) {
    GameCtr* ctr = engine::FindFirstObjectOfType<GameCtr>();
    // With no game controller in the scene there is nothing to compare, so this does not count as
    // a failure.
    if (!ctr) {
        return true;
    }
    // Both no level at all and a level with another id count as a miss, since the player would not
    // see what was asked for.
    const Level* level = ctr->GetLevel();
    if (level && level->Data().ID == id) {
        return true;
    }
    std::fprintf(stderr,
                 "shape-runner: --level %d: no normal or challenge level with that id could be put on stage (the "
                 "level table's ids: %s)\n",
                 id, PlayableLevelIds(*ctr).c_str());
    return false;
}

} // namespace

// Returns 0 for a normal end, 1 when a file, renderer, scene or screenshot fails, and 2 when there
// is no display to use or the --level row is not on stage. A non-zero exit status set by the game
// takes precedence over these at the end.
int RunApp(const AppOptions& o) {
    const bool shots = o.WantsScreenshots();
    bool windowed = !o.headless && !shots;
    if (windowed && engine::Window::NoDisplay()) {
        if (!o.frames) {
            std::fputs(NoDisplayHelp(), stderr);
            return 2;
        }
        Log::Info("No display: running headless for {0} frames", *o.frames);
        windowed = false;
    }

    if (!o.events.empty()) {
        std::string error;
        if (!engine::EventLog::Open(o.events, &error)) {
            Log::Error("{0}", error);
            return 1;
        }
    }
    // Loaded before any window opens, so a bad script ends the run without one flashing up.
    std::optional<engine::InputScript> script;
    if (!o.inputScript.empty()) {
        std::string error;
        script = engine::InputScript::Load(o.inputScript, error);
        if (!script) {
            Log::Error("{0}", error);
            return 1;
        }
    }

    // The order matters: locals are destroyed in reverse, so the renderer reference is released
    // before either window, and the world in the inner block goes before all three.
    std::unique_ptr<PortraitWindow> window;
    std::unique_ptr<engine::Window> offscreen;
    std::shared_ptr<engine::Renderer> renderer;
    if (windowed) {
        std::string error;
        window = PortraitWindow::Open({o.width, o.height}, error);
        if (!window) {
            Log::Error("The game window cannot open: {0}", error);
            return 1;
        }
        renderer = window->Renderer();
        Log::Info("Renderer: OpenGL on the {0} video driver ({1})", window->GetWindow().VideoDriver(),
                  window->GetWindow().GlDescription());
        // Sound plays on the sound card in a real window; headless runs keep the null device,
        // whose playback follows game time.
        engine::AudioSystem::SetDefaultOutput(engine::AudioOutput::Device);
    } else if (shots) {
        renderer = OpenOffscreen(o, offscreen);
        if (!renderer) {
            return 1;
        }
    } else {
        renderer = std::make_shared<engine::NullRenderer>(engine::IVec2(o.width, o.height));
    }

    int status = 0;
    {
        engine::World world;
        engine::RenderSystem::Install(world, renderer);
        engine::InstallUiRendering(world);
        engine::InstallAdRendering(world);
        InstallGroundProbe();

        // Pointer input: the script, else the window; a recording listens to either.
        std::shared_ptr<engine::InputSource> source;
        std::shared_ptr<engine::ScriptedInput> botFinger;
        // Exactly one source is chosen, in this order. The bot's finger is also kept in botFinger,
        // so the bot can write to the same object the input system reads. A headless run with
        // neither bot nor script gets a source that nobody feeds, and the pointer stays idle.
        if (o.autoplay) {
            botFinger = std::make_shared<engine::ScriptedInput>();
            source = botFinger;
        } else if (script) {
            source = std::make_shared<engine::ScriptPlayerInput>(std::move(*script));
        } else if (window) {
            source = window->Input();
        } else {
            source = std::make_shared<engine::ScriptedInput>();
        }
        std::shared_ptr<engine::InputRecorder> recorder;
        if (!o.recordInput.empty()) {
            std::string error;
            // The recorder wraps the chosen source and then takes its place, so the game receives
            // its input through the recorder.
            recorder = std::make_shared<engine::InputRecorder>(source, o.recordInput, &error);
            if (!recorder->IsOpen()) {
                Log::Error("{0}", error);
                return 1;
            }
            source = recorder;
        }
        world.GetOrAddSystem<engine::InputSystem>().SetSource(source);
        // A player closes full-screen ads with the close button; only unseen runs close them alone.
        if (window) {
            engine::AdMediation::Current().SetAutoClose(false);
        }

        // The viewer replaces the game scene altogether. The code further down therefore looks the
        // GameCtr up and tests it for null instead of assuming one.
        if (!o.view.empty()) {
            if (!BuildViewScene(world, o.package, o.view)) {
                return 1;
            }
        } else {
            if (!GameScene::Load()) {
                return 1;
            }
            if (o.level) {
                if (GameCtr* ctr = engine::FindFirstObjectOfType<GameCtr>()) {
                    // Set before the first frame, so it is known when start-up picks a level. The
                    // id itself can be checked only later, in the loop.
                    ctr->SetStartLevel(*o.level);
                }
            }
        }

        std::unique_ptr<autoplay::AutoplayBot> bot;
        if (botFinger) {
            bot = std::make_unique<autoplay::AutoplayBot>(botFinger);
        }

        // Every frame advances the game by one step of the target frame rate, in a window as
        // headless, so a recorded run replays exactly; a window (and a headless run with no
        // end) is paced to that rate in real time.
        const bool paced = window || (o.headless && !o.frames);
        using Clock = std::chrono::steady_clock;
        // The moment the next paced frame may begin. It moves on by whole periods instead of being
        // measured from the end of each sleep, so small oversleeps do not add up.
        Clock::time_point due = Clock::now();
        int frame = 0;
        bool paused = false;
        bool startLevelChecked = false;
        // Stays as it is when the frame limit ends the loop; the other exits set their own reason
        // for the quit event.
        const char* reason = "frames";
        while (true) {
            if (g_stopRequested) {
                reason = "signal";
                break;
            }
            // frame counts finished frames and is tested before a new one starts, so --frames 240
            // runs exactly 240.
            if (o.frames && frame >= *o.frames) {
                break;
            }
            if (window) {
                window->PollEvents();
                if (window->QuitRequested()) {
                    reason = "window";
                    break;
                }
            }
            if (engine::Application::QuitRequested()) {
                reason = engine::Application::ExitStatus() != 0 ? "error" : "game";
                break;
            }
            // Read anew each turn, because the game may change its target rate during the run. A
            // rate of zero or less counts as 60.
            const int fps = engine::Time::TargetFrameRate() > 0 ? engine::Time::TargetFrameRate() : 60;
            const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            // Nothing sets paused back to false. The checks above still run on each turn, so a
            // signal, a closed window or a quit request ends the hold. frame no longer grows, so a
            // --frames limit beyond the held frame is not reached.
            if (paused) {
                // Keep showing the held frame: the engine's framebuffer keeps it, and ending a frame
                // with nothing begun presents it again (beginning one would start a new scene).
                renderer->EndFrame();
                std::this_thread::sleep_for(period);
                continue;
            }
            world.Frame(1.0f / static_cast<float>(fps));
            ++frame;
            // Done once, in the first frame in which the controller reports ready, because the
            // level table is not known earlier. A miss ends the run with status 2 instead of
            // playing some other level.
            if (o.level && !startLevelChecked) {
                GameCtr* ctr = engine::FindFirstObjectOfType<GameCtr>();
                if (ctr && ctr->IsReady()) {
                    startLevelChecked = true;
                    if (!StartLevelIsOnStage(*o.level)) {
                        status = 2;
                        reason = "error";
                        break;
                    }
                }
            }
            EmitPointerEvents();
            bool runsDone = false;
            if (bot) {
                // The bot's taps and drags reach the game in the next frame's input step.
                bot->AfterFrame(1.0f / static_cast<float>(fps));
                // Only noted here. The break comes after the screenshots, so a picture asked for
                // on this very frame is still written.
                runsDone = o.autoplayRuns && bot->RunsEnded() >= *o.autoplayRuns;
            }
            for (const AppOptions::FrameShot& shot : o.screenshotsAt) {
                if (shot.frame == frame && !WriteShot(*renderer, shot.file, frame)) {
                    // A failed picture marks the run as failed but does not end it; later shots
                    // still get their chance.
                    status = 1;
                }
            }
            if (runsDone) {
                reason = "autoplay";
                break;
            }
            if (o.pauseAt && frame == *o.pauseAt) {
                paused = true;
                Log::Info("Paused at frame {0}: the window keeps showing it until it is closed", frame);
                engine::EventLog::Emit("paused", {{"at", frame}});
            }
            if (paced) {
                // At 60 frames per second a period is about 16.7 ms. A 20 ms frame is less than
                // one period late, so due is kept and the next wait is shorter. A 50 ms frame is
                // further behind, so due is reset to now and the sleep returns at once.
                due += period;
                const Clock::time_point now = Clock::now();
                if (now > due + period) {
                    due = now; // a long frame: start again from now rather than racing to catch up
                }
                std::this_thread::sleep_until(due);
            }
        }

        // Taken after the loop, so it shows the last finished frame whatever ended the run. It
        // needs the world and renderer that the end of this block takes down.
        if (!o.screenshot.empty() && !WriteShot(*renderer, o.screenshot, frame)) {
            status = 1;
        }
        if (engine::Application::ExitStatus() != 0) {
            status = engine::Application::ExitStatus(); // the game could not go on
        }
        // Comes before the quit event and before the world is destroyed, so the controller can
        // still reach its objects and the event log.
        if (GameCtr* ctr = engine::FindFirstObjectOfType<GameCtr>()) {
            ctr->OnApplicationQuit();
        }
        engine::EventLog::Emit("quit", {{"reason", reason}, {"frames", frame}});
        if (recorder) {
            recorder->Close();
        }
        Log::Info("Shape Runner stopped after {0} frames", frame);
    }
    // Closed after the block, so events emitted while the world is being torn down still reach the
    // file.
    engine::EventLog::Close();
    return status;
}

} // namespace app
