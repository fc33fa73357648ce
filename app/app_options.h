#pragma once
// The command line of `shape-runner`.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct AppOptions {
    /// No window: offscreen rendering when a screenshot is wanted, otherwise the null renderer.
    bool headless = false;
    /// Write the last frame as a PNG here (renders offscreen).
    std::string screenshot;
    /// Stop after this many frames (unset: run until the window closes or the process is told to stop).
    std::optional<int> frames;
    /// Window or screenshot size in pixels.
    int width = 540;
    int height = 960;
    /// `--screenshot-at FRAME=FILE`: write frame FRAME as a PNG (repeatable; renders offscreen).
    struct FrameShot {
        int frame = 0;
        std::string file;
    };
    std::vector<FrameShot> screenshotsAt;
    /// Play this input script (docs/input-script.md) through the scripted input source.
    std::string inputScript;
    /// Record the run's pointer input into this file, in the input-script format.
    std::string recordInput;
    /// Write the game's events here, one JSON line each (docs/events.md).
    std::string events;
    /// After start-up, load the level row with this id instead of the progress level.
    std::optional<int> level;
    /// The game plays itself through pointer input (game/autoplay).
    bool autoplay = false;
    /// With `autoplay`: stop once this many runs have ended (a success or lose screen came up).
    std::optional<int> autoplayRuns;
    /// Windowed runs: after this frame the game stops advancing and the window keeps showing it.
    std::optional<int> pauseAt;
    /// Show one prefab of the package with an orbiting camera.
    std::string view;
    /// The package --view reads (a folder of the assets root).
    std::string package = "DefaultPackage";
    bool help = false;

    /// Some option asks for pictures written to files (these render offscreen).
    bool WantsScreenshots() const { return !screenshot.empty() || !screenshotsAt.empty(); }
    /// The arguments as given (without the program name), for modules that read their own.
    std::vector<std::string> args;
};

/// Parses the command line left over after the platform layer took --data-dir, --assets and
/// --set (engine::Application::Init). Returns nothing and fills `error` (naming the argument) for bad input.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);

/// Whether a file can be written at `path` (checked before any frame runs, so that a long run does
/// not end in a screenshot that cannot be saved). Leaves no file behind; false with the reason in
/// `error`.
bool CheckOutputFile(const std::string& path, std::string& error);

/// The --help text.
std::string UsageText();

} // namespace app
