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
    /// Show one prefab of the package with an orbiting camera.
    std::string view;
    /// The package --view reads (a folder of the assets root).
    std::string package = "DefaultPackage";
    bool help = false;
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
