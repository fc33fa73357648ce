/*
 * Keeps one process-wide SDK state and appends tracked events to a JSON-lines file. Start copies
 * the log level and environment out of the config into that state, and TrackEvent refuses events
 * until Start has succeeded. Each event is built as ordered JSON, then written by opening,
 * flushing and closing the file within the one call, so no handle stays open between events.
 * Failures come back as false, and the configured level decides whether they are also logged. Stop
 * puts the state back to its defaults.
 */
#include "engine/platform/attribution.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace engine {

namespace {

// The defaults are also what applies before Start and after Stop: not started, sandbox, and a
// level of Info.
struct AttributionState {
    bool started = false;
    AttributionEnvironment environment = AttributionEnvironment::Sandbox;
    AttributionLogLevel level = AttributionLogLevel::Info;
};
AttributionState& St() {
    static AttributionState s;
    return s;
}

// Before Start nothing is configured, so errors are shown.
bool Shows(AttributionLogLevel line) {
    // Depends on the enumerators being declared from most to least detailed. At level Error (4) an
    // Info line (2) is dropped, while at Info both Info and Error lines pass.
    return static_cast<int>(line) >= static_cast<int>(St().level);
}

// UTC wall-clock time with milliseconds, e.g. 2024-05-01T12:00:00.123Z.
std::string NowIso8601() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    // Keeps only the part below a second: 1714564800123 ms leaves 123. The format pads to three
    // digits, so 7 ms is written as .007 and not as .7.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    char out[40];
    std::snprintf(out, sizeof out, "%s.%03dZ", text, static_cast<int>(ms));
    return out;
}

} // namespace

const char* AttributionEnvironmentName(AttributionEnvironment environment) {
    return environment == AttributionEnvironment::Production ? "production" : "sandbox";
}

// Matches exactly, so "Production" or an empty name gives nothing, and the caller must decide what
// that means.
std::optional<AttributionEnvironment> ParseAttributionEnvironment(std::string_view name) {
    if (name == "sandbox") {
        return AttributionEnvironment::Sandbox;
    }
    if (name == "production") {
        return AttributionEnvironment::Production;
    }
    return std::nullopt;
}

AttributionConfig::AttributionConfig(std::string appToken, AttributionEnvironment environment,
                                     bool allowSuppressLogLevel)
    : appToken_(std::move(appToken)), environment_(environment), allowSuppress_(allowSuppressLogLevel) {}

// The rule is applied on reading, so SetLogLevel keeps the level it was given. Start takes its
// level from here, which makes this the one place where the permission counts.
AttributionLogLevel AttributionConfig::LogLevel() const {
    if (logLevel_ == AttributionLogLevel::Suppress && !allowSuppress_) {
        return AttributionLogLevel::Assert;
    }
    return logLevel_;
}

// A second Start changes nothing, neither level nor environment; Stop has to come first.
bool Attribution::Start(const AttributionConfig& config) {
    AttributionState& s = St();
    if (s.started) {
        if (Shows(AttributionLogLevel::Error)) {
            Log::Error("attribution: Start was called again; the SDK is already started");
        }
        return false;
    }
    // Set before the token check so that the missing-token error already obeys the requested
    // level. The level stays in force after that failure, and Start may be tried again.
    s.level = config.LogLevel();
    if (config.AppToken().empty()) {
        if (Shows(AttributionLogLevel::Error)) {
            Log::Error("attribution: no app token was given; the SDK does not start and events are dropped");
        }
        return false;
    }
    s.started = true;
    s.environment = config.Environment();
    if (Shows(AttributionLogLevel::Info)) {
        Log::Info("attribution: started in the {0} environment", AttributionEnvironmentName(s.environment));
    }
    return true;
}

bool Attribution::IsStarted() {
    return St().started;
}
AttributionEnvironment Attribution::Environment() {
    return St().environment;
}

// Asks for the data folder each time, so a folder changed between two events sends the later one
// to the new place. The call may also create the folder.
std::string Attribution::FilePath() {
    return (std::filesystem::path(Application::PersistentDataPath()) / "analytics.jsonl").string();
}

bool Attribution::TrackEvent(const AttributionEvent& event) {
    AttributionState& s = St();
    if (!s.started) {
        if (Shows(AttributionLogLevel::Error)) {
            Log::Error("attribution: event {0} was tracked before the SDK started; dropped", event.EventToken());
        }
        return false;
    }
    // ordered_json keeps the documented key order and the partner parameters in the order added.
    nlohmann::ordered_json line;
    line["time"] = NowIso8601();
    line["event"] = event.EventToken();
    // Made an object explicitly, because an event without parameters would otherwise be written
    // with null instead of {}.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : event.PartnerParameters()) {
        // A key added twice appears once, at its first position and with its last value.
        params[key] = value;
    }
    line["params"] = std::move(params);
    line["env"] = AttributionEnvironmentName(s.environment);
    // Invalid UTF-8 in a parameter is replaced rather than failing the whole event.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

    const std::string path = FilePath();
    // Append mode keeps the events of earlier runs.
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) {
        if (Shows(AttributionLogLevel::Error)) {
            Log::Error("attribution: cannot open {0} to append event {1}: {2}", path, event.EventToken(),
                       std::strerror(errno));
        }
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The call stands left of && so that it runs even after a short write; the fclose below does
    // the same, otherwise the handle would leak.
    ok = std::fflush(f) == 0 && ok;
    // Saved at once, since fclose may change errno before the message is built.
    const int err = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok && Shows(AttributionLogLevel::Error)) {
        Log::Error("attribution: writing event {0} to {1} failed: {2}", event.EventToken(), path, std::strerror(err));
    }
    return ok;
}

void Attribution::Stop() {
    St() = AttributionState{};
}

} // namespace engine
