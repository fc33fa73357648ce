/*
 * Keeps the program's settings in one constant array and answers lookups in it. The settings code
 * fills its store with the defaults from here, then checks each value from the file, the
 * environment or the command line against the entry found by name. Defaults enter that store
 * without this check, so each must already be written as a valid value of its type. The array has
 * static storage, so the spans and pointers handed out stay valid for the whole run.
 */
#include "engine/platform/setting_table.h"

namespace engine {

namespace {

// Every setting the program knows, one line each. The shipped values are in assets/settings.json;
// SHAPE_RUNNER_<NAME> and --set NAME=VALUE override them.
constexpr SettingDeclaration kSettings[] = {
    // The platform layer.
    ChoiceSetting("platform", "desktop", "desktop|android|iphone|ios",
                  "desktop, or android / iphone to emulate the phone build"),
    ChoiceSetting("reachability", "", "|none|carrier|lan",
                  "empty: ask the network interfaces; none, carrier or lan forces the answer"),
    // The player's progress.
    KeySetting("save_key", 16, "AES key of the progress file: 16 printable ASCII characters"),
    // Ads and analytics.
    BoolSetting("ads_enabled", true, "switch for ads and analytics"),
    SecretSetting("ads_sdk_key", "SDK key of the ad-mediation SDK: 86 letters, digits, - and _"),
    TextSetting("ads_banner_unit", "", "ad unit id of the banner (bottom centre)"),
    TextSetting("ads_mrec_unit", "", "ad unit id of the medium rectangle (centre)"),
    TextSetting("ads_interstitial_unit", "", "ad unit id of the interstitial"),
    TextSetting("ads_rewarded_unit", "", "ad unit id of the rewarded ad"),
    SecretSetting("attribution_app_token", "app token of the attribution SDK: 12 lowercase letters and digits"),
    ChoiceSetting("attribution_environment", "sandbox", "sandbox|production",
                  "attribution SDK environment: sandbox or production"),
    // The simulated ad SDK.
    NumberSetting("ads_sim_latency", "1", 0, 3600,
                  "simulated ad SDK: seconds of game time from a load request to its result"),
    NumberSetting("ads_sim_fill_rate", "1", 0, 1, "simulated ad SDK: share of loads that get an ad, 0 to 1"),
    IntSetting("ads_sim_seed", "1", 0, 4294967295.0,
               "simulated ad SDK: seed of the fill decisions (same seed, same fills)"),
    NumberSetting("ads_sim_watch_seconds", "5", 0, 3600,
                  "simulated ad SDK: length of interstitial and rewarded ads, seconds"),
    NumberSetting("ads_sim_display_failure_rate", "0", 0, 1,
                  "simulated ad SDK: share of shows of a loaded full-screen ad that fail to display, 0 to 1"),
    BoolSetting("ads_sim_close_early", false,
                "simulated ad SDK: the headless user closes full-screen ads at half time (no reward)"),
};

// SHAPE_RUNNER_… variables that are not settings (Application::AssetsPath, AssetPaths).
constexpr std::string_view kOtherEnvironmentVariables[] = {"SHAPE_RUNNER_ASSETS", "SHAPE_RUNNER_PACKAGES"};

} // namespace

// Names are compared whole, prefix included. Without its entry, a set SHAPE_RUNNER_ASSETS would be
// reported by `Settings::ApplyEnvironment` as unknown setting "assets".
std::span<const std::string_view> OtherEnvironmentVariables() {
    return kOtherEnvironmentVariables;
}

std::span<const SettingDeclaration> SettingDeclarations() {
    return kSettings;
}

// Scans in table order and matches exactly, case included: "save_key" is found, "Save_Key" gives
// null. The first match wins, so names must be unique.
const SettingDeclaration* FindSettingDeclaration(std::string_view name) {
    for (const SettingDeclaration& d : kSettings) {
        if (d.name == name) {
            return &d;
        }
    }
    return nullptr;
}

// Each phrase has to read on after "must be": "maybe" for ads_enabled gives: must be true or
// false, not "maybe".
std::string_view SettingTypeName(SettingType type) {
    switch (type) {
    case SettingType::Text:
        return "a text";
    case SettingType::Bool:
        return "true or false";
    case SettingType::Int:
        return "a whole number";
    case SettingType::Number:
        return "a number";
    case SettingType::Choice:
        return "one of the listed words";
    }
    // Reached only by a value outside the enumerators; without it the function would end with no
    // return, which is undefined behaviour.
    return "a value";
}

} // namespace engine
