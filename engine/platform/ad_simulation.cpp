#include "engine/platform/ad_simulation.h"

#include "engine/platform/settings.h"

namespace engine {

AdSimulationOptions AdSimulationOptions::FromSettings() {
    // The settings are declared with their bounds, so every value here is already a valid one.
    AdSimulationOptions o;
    o.latencySeconds = Settings::GetFloat("ads_sim_latency", o.latencySeconds);
    o.fillRate = Settings::GetFloat("ads_sim_fill_rate", o.fillRate);
    o.seed = static_cast<std::uint32_t>(Settings::GetInt("ads_sim_seed", o.seed));
    o.watchSeconds = Settings::GetFloat("ads_sim_watch_seconds", o.watchSeconds);
    o.displayFailureRate = Settings::GetFloat("ads_sim_display_failure_rate", o.displayFailureRate);
    o.closeEarly = Settings::GetBool("ads_sim_close_early", o.closeEarly);
    return o;
}

} // namespace engine
