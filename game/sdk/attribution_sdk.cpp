/*
 * Turns two settings into a start configuration for the attribution SDK and forwards named events
 * to it. Initialize finishes the configuration, log level included, before handing it to Start;
 * the two TrackEvent overloads build a fresh event on each call and keep nothing here.
 */
#include "game/sdk/attribution_sdk.h"

#include "engine/core/log.h"
#include "engine/platform/attribution.h"
#include "engine/platform/settings.h"

namespace {
constexpr const char* kTokenSetting = "attribution_app_token";
constexpr const char* kEnvironmentSetting = "attribution_environment";
} // namespace

void AttributionSDK::Initialize() {
    const std::string envName = engine::Settings::GetString(kEnvironmentSetting, "sandbox");
    auto environment = engine::ParseAttributionEnvironment(envName);
    // A missing setting takes the default name, so this branch is for a name the parser does not
    // accept. The fallback has to be assigned before the dereference below, and it keeps a
    // mistyped name from counting as production.
    if (!environment) {
        engine::Log::Error("settings: {0} must be sandbox or production, got \"{1}\"; using sandbox",
                           kEnvironmentSetting, envName);
        environment = engine::AttributionEnvironment::Sandbox;
    }
    engine::AttributionConfig config(engine::Settings::GetString(kTokenSetting), *environment, true);
    config.SetLogLevel(engine::AttributionLogLevel::Error);
    engine::Attribution::Start(config);
}

void AttributionSDK::TrackEvent(const std::string& id, const std::string& key, const std::string& value) {
    engine::AttributionEvent event(id);
    event.AddPartnerParameter(key, value);
    engine::Attribution::TrackEvent(event);
    engine::Log::Info("事件上报：Id={0}, [{1} = {2}]", id, key, value);
}

void AttributionSDK::TrackEvent(const std::string& id, const std::string& key1, const std::string& value1,
                                const std::string& key2, const std::string& value2) {
    engine::AttributionEvent event(id);
    event.AddPartnerParameter(key1, value1);
    event.AddPartnerParameter(key2, value2);
    engine::Attribution::TrackEvent(event);
    engine::Log::Info("事件上报：Id={0}, [{1} = {2}, {3} = {4}]", id, key1, value1, key2, value2);
}
