#pragma once
// The running app: picks a visible window, offscreen rendering or no rendering from the options
// and the display, wires pointer input (window, script, recording) and the events file, loads the
// game's scene (or the --view previewer) and runs the frame loop until the game ends.

#include <csignal>

#include "app/app_options.h"

namespace app {

/// Set by SIGINT / SIGTERM: the loop ends after the current frame, as if the window was closed.
extern volatile std::sig_atomic_t g_stopRequested;

/// Runs the app; returns the process's exit status (0 done, 1 failed, 2 nothing to show on).
int RunApp(const AppOptions& options);

/// The text printed when there is no display and nothing says how long to run unseen.
const char* NoDisplayHelp();

} // namespace app
