// shape-runner: the game. Opens the portrait game window (or renders offscreen, or runs headless)
// and runs the game's scene in the engine's frame loop.

#include <csignal>
#include <cstdio>

#include "app/app_options.h"
#include "app/game_app.h"
#include "engine/assets/asset_paths.h"
#include "engine/core/type_registry.h"
#include "engine/platform/application.h"
#include "engine/platform/settings.h"

namespace {
extern "C" void OnSignal(int) {
    app::g_stopRequested = 1;
}
} // namespace

int main(int argc, char** argv) {
    engine::RegisterModuleTypes();
    // The platform layer takes its own arguments (--data-dir, --assets, --set) and the settings.
    std::vector<std::string> args;
    auto settingsProblems = [](const std::vector<std::string>& problems) {
        for (const std::string& problem : problems) {
            std::fprintf(stderr, "shape-runner: %s\n", problem.c_str());
        }
        return 2;
    };
    try {
        args = engine::Application::Init(argc, argv);
    } catch (const engine::SettingsError& e) {
        return settingsProblems(e.Problems());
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
    // The game cannot read or keep the player's progress without its key (looking at a prefab
    // needs none).
    if (options->view.empty()) {
        if (auto missing = engine::Settings::MissingRequired(engine::Application::SettingsFile()); !missing.empty()) {
            return settingsProblems(missing);
        }
        // Progress is kept in the data folder: a game that could not keep it stops before it starts.
        if (!engine::Application::DataFolderUsable(error)) {
            std::fprintf(stderr, "shape-runner: %s\n", error.c_str());
            return 1;
        }
    }
    // Pictures that cannot be saved are reported before any frame runs.
    if (!options->screenshot.empty() && !app::CheckOutputFile(options->screenshot, error)) {
        std::fprintf(stderr, "shape-runner: --screenshot: %s\n", error.c_str());
        return 1;
    }
    for (const app::AppOptions::FrameShot& shot : options->screenshotsAt) {
        if (!app::CheckOutputFile(shot.file, error)) {
            std::fprintf(stderr, "shape-runner: --screenshot-at %d: %s\n", shot.frame, error.c_str());
            return 1;
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    return app::RunApp(*options);
}
