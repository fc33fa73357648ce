#include "engine/platform/ad_simulation.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/settings.h"

namespace engine {

namespace {

// A number setting within [min, max]; a value that does not parse or lies outside is reported
// with the setting's name and the default is used.
float ReadNumber(const char* name, float fallback, float min, float max) {
    auto text = Settings::Get(name);
    if (!text) {
        return fallback;
    }
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(text->c_str(), &end);
    if (text->empty() || !end || *end != '\0' || errno != 0 || !std::isfinite(v)) {
        Log::Error("settings: {0} must be a number, got \"{1}\"; using {2}", name, *text, fallback);
        return fallback;
    }
    if (v < min || v > max) {
        Log::Error("settings: {0} must be between {1} and {2}, got {3}; using {4}", name, min, max, v, fallback);
        return fallback;
    }
    return v;
}

bool ReadFlag(const char* name, bool fallback) {
    auto text = Settings::Get(name);
    if (!text) {
        return fallback;
    }
    // Settings::GetBool answers the fallback for anything it does not know; tell the user.
    const bool a = Settings::GetBool(name, false);
    const bool b = Settings::GetBool(name, true);
    if (a != b) {
        Log::Error("settings: {0} must be true or false, got \"{1}\"; using {2}", name, *text, fallback);
        return fallback;
    }
    return a;
}

std::uint32_t ReadSeed(const char* name, std::uint32_t fallback) {
    auto text = Settings::Get(name);
    if (!text) {
        return fallback;
    }
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text->c_str(), &end, 10);
    if (text->empty() || !end || *end != '\0' || errno != 0 || v < 0 || v > 0xFFFFFFFFLL) {
        Log::Error("settings: {0} must be a whole number from 0 to 4294967295, got \"{1}\"; using {2}", name, *text,
                   fallback);
        return fallback;
    }
    return static_cast<std::uint32_t>(v);
}

} // namespace

AdSimulationOptions AdSimulationOptions::FromSettings() {
    AdSimulationOptions o;
    constexpr float kLongest = 3600.0f;
    o.latencySeconds = ReadNumber("ads_sim_latency", o.latencySeconds, 0.0f, kLongest);
    o.fillRate = ReadNumber("ads_sim_fill_rate", o.fillRate, 0.0f, 1.0f);
    o.seed = ReadSeed("ads_sim_seed", o.seed);
    o.watchSeconds = ReadNumber("ads_sim_watch_seconds", o.watchSeconds, 0.0f, kLongest);
    o.closeEarly = ReadFlag("ads_sim_close_early", o.closeEarly);
    return o;
}

} // namespace engine
