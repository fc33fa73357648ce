// shape-runner: the game. Opens the portrait game window (or renders offscreen, or runs headless)
// and runs the game's scene in the engine's frame loop.

#include <csignal>
#include <cstdio>

#include "app/app_options.h"
#include "app/game_app.h"
#include "engine/assets/asset_paths.h"
#include "engine/platform/application.h"

namespace {
extern "C" void OnSignal(int) {
    app::g_stopRequested = 1;
}
} // namespace

int main(int argc, char** argv) {
    // The platform layer takes its own arguments (--data-dir, --assets, --set) and the settings.
    std::vector<std::string> args = engine::Application::Init(argc, argv);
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
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    return app::RunApp(*options);
}
