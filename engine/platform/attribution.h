#pragma once
/// The attribution-analytics SDK (local): started with an app token, an environment and a log
/// level; every tracked event, with its partner parameters in the order they were added, is
/// appended as one JSON line to `analytics.jsonl` in the persistent data folder and flushed at once:
///
///     {"time":"2024-05-01T12:00:00.123Z","event":"LevelEnd","params":{"level":"Common_7"},"env":"sandbox"}
///
/// A write failure is logged (at error level) and the event is dropped; nothing throws. The app
/// token is never logged or written. Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class AttributionEnvironment { Sandbox, Production };

/// How much the SDK itself logs: lines below the level are dropped.
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

/// "sandbox" or "production" (the names the settings and the analytics file use).
const char* AttributionEnvironmentName(AttributionEnvironment environment);
/// The environment of a name, or nothing for an unknown name.
std::optional<AttributionEnvironment> ParseAttributionEnvironment(std::string_view name);

/// Start-up configuration.
class AttributionConfig {
public:
    /// `allowSuppressLogLevel` lets `SetLogLevel(Suppress)` silence the SDK completely; without it
    /// Suppress counts as Assert.
    AttributionConfig(std::string appToken, AttributionEnvironment environment, bool allowSuppressLogLevel = false);
    void SetLogLevel(AttributionLogLevel level) { logLevel_ = level; }

    const std::string& AppToken() const { return appToken_; }
    AttributionEnvironment Environment() const { return environment_; }
    /// The level in effect (Suppress becomes Assert unless allowed).
    AttributionLogLevel LogLevel() const;

private:
    std::string appToken_;
    AttributionEnvironment environment_;
    bool allowSuppress_;
    AttributionLogLevel logLevel_ = AttributionLogLevel::Info;
};

/// One event to track.
class AttributionEvent {
public:
    explicit AttributionEvent(std::string eventToken) : eventToken_(std::move(eventToken)) {}
    /// Adds a partner parameter; parameters keep the order they were added in.
    void AddPartnerParameter(std::string key, std::string value) {
        partnerParameters_.emplace_back(std::move(key), std::move(value));
    }
    const std::string& EventToken() const { return eventToken_; }
    const std::vector<std::pair<std::string, std::string>>& PartnerParameters() const { return partnerParameters_; }

private:
    std::string eventToken_;
    std::vector<std::pair<std::string, std::string>> partnerParameters_;
};

class Attribution {
public:
    /// Starts the SDK. Returns false (logged) when it is already started or the token is empty.
    static bool Start(const AttributionConfig& config);
    static bool IsStarted();
    /// The environment the SDK was started with.
    static AttributionEnvironment Environment();
    /// Appends the event to the analytics file. Before `Start` the event is dropped with an error.
    /// Returns whether the line was written.
    static bool TrackEvent(const AttributionEvent& event);
    /// `analytics.jsonl` in the persistent data folder (read when an event is written).
    static std::string FilePath();
    /// Stops the SDK (tests, and the app's shutdown); `Start` may be called again.
    static void Stop();
};

} // namespace engine
