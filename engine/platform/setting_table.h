#pragma once
/// The declaration of every setting the program knows: its name, the type its values have, the
/// value it has when no source gives one, whether it is a secret (never logged or shown), and what
/// it means. The table itself is in setting_table.cpp; adding a setting is one line there (see
/// docs/settings.md). `Settings` accepts values of declared settings only, and only of their type.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

namespace engine {

/// The kinds of value a setting holds.
enum class SettingType {
    Text,   ///< any text
    Bool,   ///< true or false (also written 1/0, yes/no, on/off)
    Int,    ///< a whole number within the declared bounds
    Number, ///< a finite number within the declared bounds
    Choice, ///< one of the declared words
};

/// One declared setting. Build entries with the helpers below, one line each.
struct SettingDeclaration {
    std::string_view name;
    SettingType type = SettingType::Text;
    /// The value when no source gives one, written as a value of the type.
    std::string_view defaultValue;
    /// Secret settings are never logged; `Settings::Describe` masks them.
    bool secret = false;
    /// What the setting means, for people (docs, `--help`-style listings).
    std::string_view description;
    /// Choice: the words allowed, separated by '|' (an empty word allows the empty value).
    std::string_view choices;
    /// Int and Number: the smallest and largest value allowed.
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    /// Text: the exact number of characters of a value (0: any number).
    std::size_t length = 0;
    /// Text: every character of a value is printable ASCII (0x20 to 0x7E).
    bool printableAscii = false;
    /// A source must give the setting: its default is no value of it (`Settings::MissingRequired`).
    bool required = false;
};

/// A text setting.
constexpr SettingDeclaration TextSetting(std::string_view name, std::string_view defaultValue,
                                         std::string_view description) {
    return {name, SettingType::Text, defaultValue, false, description, {}};
}
/// A secret text setting (no default: the settings file or an override supplies it).
constexpr SettingDeclaration SecretSetting(std::string_view name, std::string_view description) {
    return {name, SettingType::Text, {}, true, description, {}};
}
/// A secret key of exactly `length` printable ASCII characters. It has no default: a source must
/// give it, and a value of another length or with other characters is an error like any other.
constexpr SettingDeclaration KeySetting(std::string_view name, std::size_t length, std::string_view description) {
    SettingDeclaration d{name, SettingType::Text, {}, true, description, {}};
    d.length = length;
    d.printableAscii = true;
    d.required = true;
    return d;
}
/// A true/false setting.
constexpr SettingDeclaration BoolSetting(std::string_view name, bool defaultValue, std::string_view description) {
    return {name, SettingType::Bool, defaultValue ? "true" : "false", false, description, {}};
}
/// A whole-number setting within [min, max].
constexpr SettingDeclaration IntSetting(std::string_view name, std::string_view defaultValue, double min, double max,
                                        std::string_view description) {
    return {name, SettingType::Int, defaultValue, false, description, {}, min, max};
}
/// A number setting within [min, max].
constexpr SettingDeclaration NumberSetting(std::string_view name, std::string_view defaultValue, double min, double max,
                                           std::string_view description) {
    return {name, SettingType::Number, defaultValue, false, description, {}, min, max};
}
/// A setting that is one of the words of `choices` ("a|b|c").
constexpr SettingDeclaration ChoiceSetting(std::string_view name, std::string_view defaultValue,
                                           std::string_view choices, std::string_view description) {
    return {name, SettingType::Choice, defaultValue, false, description, choices};
}

/// Every declared setting, in table order.
std::span<const SettingDeclaration> SettingDeclarations();

/// The declaration of `name`; null when no setting of that name is declared.
const SettingDeclaration* FindSettingDeclaration(std::string_view name);

/// The name of a type as error messages say it ("true or false", "a whole number", …).
std::string_view SettingTypeName(SettingType type);

/// The environment variables named SHAPE_RUNNER_… that are not settings: the platform layer reads
/// them itself (the content folder, the packed bundles). Any other SHAPE_RUNNER_… variable must
/// name a declared setting.
std::span<const std::string_view> OtherEnvironmentVariables();

} // namespace engine
