#pragma once
/// Implementation-supplied settings: the save key, the ad SDK key and unit ids, the attribution
/// token and environment, the ads switch, the simulated ad SDK's behaviour, platform emulation.
///
/// Every setting is declared once, with its type, default and secrecy (setting_table.h). Sources,
/// later ones winning: the declared default, `assets/settings.json`, `SHAPE_RUNNER_<NAME>`
/// environment variables (the name upper-cased), `--set NAME=VALUE` on the command line, `Set` in
/// code. A name that is not declared, or a value that is not of the setting's type, is an error
/// naming the source and the setting; nothing of a bad settings file is applied. Secret settings
/// are never logged; `Describe()` masks them. Main thread.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Problems found in the settings' sources, one line each (the first line is the message).
class SettingsError : public std::invalid_argument {
public:
    explicit SettingsError(std::vector<std::string> problems);
    /// Every problem, each naming where it was found and the setting.
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    std::vector<std::string> problems_;
};

class Settings {
public:
    /// Reads the settings file: a JSON object whose members are declared settings with plain values
    /// of their types ("name": "text", "name": true, "name": 1.5). Returns the problems found, each
    /// naming the file and the setting (an unknown name, a value of the wrong type or out of bounds,
    /// a name given twice, an object or list where a value belongs, a file that is not JSON or not a
    /// regular file); the file's values are applied only when there is none. A missing file is no
    /// problem.
    static std::vector<std::string> LoadFile(const std::string& path);
    /// Applies SHAPE_RUNNER_<NAME> for every declared setting. Returns the problems (bad values,
    /// and SHAPE_RUNNER_… variables that name no setting and are none of the platform layer's own,
    /// `OtherEnvironmentVariables`), each naming the variable; the good values are applied.
    static std::vector<std::string> ApplyEnvironment();
    /// The required settings (a key, `KeySetting`) that no source has given, one problem each,
    /// naming `settingsFile` (where such a setting belongs) and the setting. Programs that need
    /// them check this after the sources are applied; the others (a tool given a key of its own)
    /// need not.
    static std::vector<std::string> MissingRequired(const std::string& settingsFile);
    /// Applies every `--set NAME=VALUE` (or `--set=NAME=VALUE`) argument and ignores the others.
    /// Returns the problems (no `=`, no value after `--set`, an unknown name, a bad value), each
    /// naming the argument; the good ones are applied.
    static std::vector<std::string> ApplyArguments(const std::vector<std::string>& args);

    /// The setting's value as text (its default when no source gave one); std::nullopt for a name
    /// that is not declared (logged as an error: it is a mistake in the code).
    static std::optional<std::string> Get(std::string_view name);
    /// The value as text; `fallback` only for a name that is not declared.
    static std::string GetString(std::string_view name, std::string_view fallback = {});
    /// The value of an Int setting (or of any setting whose text is a whole number); `fallback`
    /// otherwise.
    static std::int64_t GetInt(std::string_view name, std::int64_t fallback);
    /// The value of a Number or Int setting; `fallback` otherwise.
    static float GetFloat(std::string_view name, float fallback);
    /// The value of a Bool setting; `fallback` otherwise.
    static bool GetBool(std::string_view name, bool fallback);

    /// Sets a declared setting from code (tests, tools). A name that is not declared or a value not
    /// of its type is logged as an error naming both, and answered with false (nothing changes).
    static bool Set(std::string_view name, std::string value);
    /// Whether the setting is declared secret.
    static bool IsSecret(std::string_view name);
    /// Every declared setting as "name = value" lines, secrets shown as "***".
    static std::string Describe();
    /// Puts every setting back to its declared default (tests).
    static void Clear();
};

} // namespace engine
