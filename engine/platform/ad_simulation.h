#pragma once
/// How the simulated ad-mediation SDK behaves. Read from the settings when the SDK starts
/// (names below); tests and tools may set them directly with `AdMediation::SetSimulation`. Besides
/// these, every load fails (after the latency, with NoNetwork) while the internet is unreachable
/// (`Application::InternetReachability`, which the setting `reachability` can force).

#include <cstdint>

namespace engine {

struct AdSimulationOptions {
    /// Seconds of scaled game time from a load request to its loaded / load-failed event
    /// (setting `ads_sim_latency`, at least 0).
    float latencySeconds = 1.0f;
    /// Share of loads that are filled, 0 to 1 (setting `ads_sim_fill_rate`).
    float fillRate = 1.0f;
    /// Seed of the fill decisions: the same seed and the same sequence of requests give the same
    /// fills (setting `ads_sim_seed`).
    std::uint32_t seed = 1;
    /// Length of a full-screen ad in seconds of unscaled time (setting `ads_sim_watch_seconds`, at least 0).
    float watchSeconds = 5.0f;
    /// Share of shows of a loaded full-screen ad that fail to display, 0 to 1; the failed ad is used
    /// up (setting `ads_sim_display_failure_rate`). Drawn from the seeded generator only when above 0,
    /// so runs without display failures see the same fills as before.
    float displayFailureRate = 0.0f;
    /// Whether the simulated user closes full-screen ads early, at half the watch time, so rewarded
    /// ads grant no reward (setting `ads_sim_close_early`). Applies when `autoClose` is on.
    bool closeEarly = false;
    /// Whether full-screen ads close by themselves (headless runs, where nobody can tap the close
    /// button). A windowed app that draws the overlay turns it off and forwards taps.
    bool autoClose = true;

    /// The options from the settings (declared with their bounds, so always valid ones).
    static AdSimulationOptions FromSettings();
};

} // namespace engine
