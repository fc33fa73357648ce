#pragma once
// AttributionSDK: the game's wrapper of the attribution-analytics SDK. It starts the SDK with the
// app token (setting attribution_app_token, a secret that is never logged) and the environment
// (setting attribution_environment, sandbox in the shipped game), with the SDK's own log limited
// to errors, and sends events with one or two partner parameters, writing each to the log.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

class AttributionSDK : public engine::Behaviour {
    ENGINE_COMPONENT(AttributionSDK)

public:
    /// Starts the attribution SDK (errors-only logging).
    void Initialize();
    /// Tracks event `id` with the partner parameter (key, value), then logs
    /// "事件上报：Id={0}, [{1} = {2}]".
    void TrackEvent(const std::string& id, const std::string& key, const std::string& value);
    /// Tracks event `id` with two partner parameters in this order, then logs
    /// "事件上报：Id={0}, [{1} = {2}, {3} = {4}]".
    void TrackEvent(const std::string& id, const std::string& key1, const std::string& value1, const std::string& key2,
                    const std::string& value2);
};
