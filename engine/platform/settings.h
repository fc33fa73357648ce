#pragma once
/// Implementation-supplied settings: the save key, the ad SDK key and unit ids, the attribution
/// token and environment, the ads switch, the simulated ad SDK's behaviour, platform emulation.
///
/// Sources, later ones winning: `assets/settings.json`, `SHAPE_RUNNER_<NAME>` environment
/// variables (the name upper-cased), `--set NAME=VALUE` on the command line, `Set` in code.
/// Settings marked secret in the file are never logged; `Describe()` masks them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Settings {
public:
    /// Loads the settings file (replacing values from an earlier file). A missing file is fine
    /// (empty settings); a malformed one is reported with its path and leaves the values as they were.
    /// Returns false on a malformed file.
    static bool LoadFile(const std::string& path);
    /// Applies SHAPE_RUNNER_<NAME> overrides for every known name.
    static void ApplyEnvironment();
    /// Applies every `--set NAME=VALUE` (or `--set=NAME=VALUE`) argument.
    static void ApplyArguments(const std::vector<std::string>& args);

    static std::optional<std::string> Get(std::string_view name);
    static std::string GetString(std::string_view name, std::string_view fallback = {});
    static int GetInt(std::string_view name, int fallback);
    static float GetFloat(std::string_view name, float fallback);
    /// "true"/"1"/"yes"/"on" are true; "false"/"0"/"no"/"off" false; anything else the fallback.
    static bool GetBool(std::string_view name, bool fallback);

    static void Set(std::string_view name, std::string value);
    static void MarkSecret(std::string_view name);
    static bool IsSecret(std::string_view name);
    /// Every setting as "name = value" lines, secrets shown as "***".
    static std::string Describe();
    /// Forgets everything (tests).
    static void Clear();
};

} // namespace engine
