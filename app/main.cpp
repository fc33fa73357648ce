// shape-runner: opens the game window (or renders offscreen) and runs the engine's frame loop.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include <SDL.h>

#include "app/app_options.h"
#include "app/demo_scene.h"
#include "app/view_scene.h"
#include "engine/assets/asset_paths.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/platform/ad_mediation.h"
#include "engine/platform/application.h"
#include "engine/platform/settings.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/ui/ad_rendering.h"
#include "engine/ui/ui_rendering.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
extern "C" void OnSignal(int) {
    g_stop = 1;
}

int Run(const app::AppOptions& options) {
    using engine::Log;
    const bool wantPixels = !options.screenshot.empty() || !options.headless;
    std::unique_ptr<engine::Window> window;
    std::shared_ptr<engine::Renderer> renderer;
    if (wantPixels) {
        engine::WindowOptions wo;
        wo.width = options.width;
        wo.height = options.height;
        wo.offscreen = options.headless || !options.screenshot.empty();
        std::string error;
        window = engine::Window::Open(wo, &error);
        if (window) {
            auto gl = engine::GlRenderer::Create(*window, &error);
            if (gl) {
                if (!options.screenshot.empty()) {
                    gl->SetFramebufferSize({options.width, options.height});
                }
                renderer = gl;
            }
        }
        if (!renderer) {
            if (!options.screenshot.empty()) {
                Log::Error("Cannot render the screenshot: {0}", error);
                return 1;
            }
            Log::Error("No OpenGL window ({0}); running without pictures", error);
            window.reset();
        } else {
            Log::Info("Renderer: OpenGL on the {0} video driver ({1})", window->VideoDriver(), window->GlDescription());
        }
    }
    if (!renderer) {
        renderer = std::make_shared<engine::NullRenderer>(engine::IVec2(options.width, options.height));
    }

    // Sound plays on the sound card in a real window; offscreen and headless runs keep the null
    // device, whose playback follows game time.
    if (window && !window->IsOffscreen()) {
        engine::AudioSystem::SetDefaultOutput(engine::AudioOutput::Device);
    }
    engine::World world;
    engine::RenderSystem::Install(world, renderer);
    engine::InstallUiRendering(world);
    engine::InstallAdRendering(world);
    // Blob shadows find the ground with a physics ray straight down (triggers ignored).
    engine::BlobShadow::SetGroundProbe(
        [](engine::Vec3 origin, float maxDistance, engine::Vec3& point, engine::Vec3& normal) {
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(origin, engine::Vec3(0, -1, 0), maxDistance,
                                          engine::Physics::kDefaultRaycastLayers, hit,
                                          engine::QueryTriggerInteraction::Ignore)) {
                return false;
            }
            point = hit.point;
            normal = hit.normal;
            return true;
        });
    if (window) {
        // Pointer and touch events go to the input module; quit and resize are the window's.
        auto sdlInput = std::make_shared<engine::SdlInput>();
        world.GetOrAddSystem<engine::InputSystem>().SetSource(sdlInput);
        window->AddEventListener([sdlInput](const SDL_Event& e) { sdlInput->ProcessEvent(e); });
        // A player closes full-screen ads with the close button; only headless runs close them alone.
        if (!window->IsOffscreen()) {
            engine::AdMediation::Current().SetAutoClose(false);
        }
    }

    if (!options.view.empty()) {
        if (!app::BuildViewScene(world, options.package, options.view)) {
            return 1;
        }
    } else {
        Log::Info("Shape Runner: the game is not assembled yet; running the engine demo scene (track, runner, camera)");
        app::BuildDemoScene(world);
    }

    const bool realTime = window && !window->IsOffscreen();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    int frame = 0;
    while (!g_stop) {
        if (options.frames && frame >= *options.frames) {
            break;
        }
        if (window) {
            window->PollEvents();
            if (window->QuitRequested()) {
                break;
            }
        }
        if (engine::Application::QuitRequested()) {
            break;
        }
        float dt = 1.0f / 60.0f;
        if (realTime) {
            auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        world.Frame(dt);
        ++frame;
        if (realTime) {
            // Pace to the target frame rate (60 when the game asks for "as fast as possible", so
            // an idle window does not spin a core).
            int fps = engine::Time::TargetFrameRate() > 0 ? engine::Time::TargetFrameRate() : 60;
            auto due = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(due);
        }
    }

    if (!options.screenshot.empty()) {
        engine::PixelImage image;
        if (!renderer->ReadPixels(image)) {
            Log::Error("Cannot read the frame back for the screenshot");
            return 1;
        }
        std::string error;
        if (!engine::WritePng(image, options.screenshot, &error)) {
            Log::Error("Screenshot: {0}", error);
            return 1;
        }
        Log::Info("Screenshot of frame {0} written to {1} ({2} x {3})", frame, options.screenshot, image.width,
                  image.height);
    }
    Log::Info("Shape Runner stopped after {0} frames", frame);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    engine::RegisterModuleTypes();
    // The platform layer takes its own arguments (--data-dir, --assets, --set) and the settings.
    std::vector<std::string> args;
    try {
        args = engine::Application::Init(argc, argv);
    } catch (const engine::SettingsError& e) {
        for (const std::string& problem : e.Problems()) {
            std::fprintf(stderr, "shape-runner: %s\n", problem.c_str());
        }
        return 2;
    }
    engine::AssetPaths::SetAssetsRoot(engine::Application::AssetsPath());
    std::string error;
    auto options = app::ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "shape-runner: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return 0;
    }
    if (!options->screenshot.empty() && !app::CheckOutputFile(options->screenshot, error)) {
        std::fprintf(stderr, "shape-runner: --screenshot: %s\n", error.c_str());
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    return Run(*options);
}
