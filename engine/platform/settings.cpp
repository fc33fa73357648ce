#include "engine/platform/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/platform/file_io.h"
#include "engine/platform/setting_table.h"

namespace engine {

namespace {

// A settings file is a few kilobytes; anything far longer is not one.
constexpr std::size_t kMaxSettingsFileBytes = 1u << 20;
// Settings are plain values one level below the top: deeper nesting is an error, and the reader
// stops counting there so that no input can exhaust the stack of anything that walks it.
constexpr int kMaxNesting = 32;

using Values = std::map<std::string, std::string, std::less<>>;

Values Defaults() {
    Values v;
    for (const SettingDeclaration& d : SettingDeclarations()) {
        v.emplace(std::string(d.name), std::string(d.defaultValue));
    }
    return v;
}

Values& Store() {
    static Values values = Defaults();
    return values;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A value as an error shows it: quoted when it was given as text, never when it is a secret.
std::string Quoted(const SettingDeclaration& d, std::string_view value, bool asText = true) {
    if (d.secret) {
        return "(a secret value)";
    }
    return asText ? "\"" + std::string(value) + "\"" : std::string(value);
}

// What a text setting's declared format asks for ("16 printable ASCII characters"); empty when
// any text will do.
std::string TextFormatName(const SettingDeclaration& d) {
    if (d.length == 0 && !d.printableAscii) {
        return {};
    }
    std::string out = d.length > 0 ? std::to_string(d.length) + " " : std::string();
    return out + (d.printableAscii ? "printable ASCII characters" : "characters");
}

// Why `text` does not fit the declared format of a text setting; nothing when it does. Says what
// is wrong with the value without showing it (keys are secrets).
std::optional<std::string> TextFormatProblem(const SettingDeclaration& d, std::string_view text) {
    if (d.printableAscii) {
        for (char c : text) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u > 0x7E) {
                return Format("must be {0}; the value given holds a character that is not printable ASCII",
                              TextFormatName(d));
            }
        }
    }
    if (d.length > 0 && text.size() != d.length) {
        return text.empty() ? Format("must be {0}, not empty", TextFormatName(d))
                            : Format("must be {0}; the value given has {1}", TextFormatName(d), text.size());
    }
    return std::nullopt;
}

// A whole number written in digits (with an optional minus), however many: too large for any
// setting's bounds when it does not parse.
bool IsDigits(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Bound(double v) {
    return Format("{0}", v);
}

std::string ChoiceList(std::string_view choices) {
    std::string out;
    std::size_t start = 0;
    while (start <= choices.size()) {
        std::size_t bar = choices.find('|', start);
        std::string_view word =
            choices.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        if (!out.empty()) {
            out += ", ";
        }
        out += word.empty() ? std::string("empty") : std::string(word);
        if (bar == std::string_view::npos) {
            break;
        }
        start = bar + 1;
    }
    return out;
}

bool IsChoice(std::string_view choices, std::string_view value) {
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = choices.find('|', start);
        if (choices.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start) == value) {
            return true;
        }
        if (bar == std::string_view::npos) {
            return false;
        }
        start = bar + 1;
    }
}

std::optional<double> ParseNumber(std::string_view text) {
    double v = 0.0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

std::optional<std::int64_t> ParseWhole(std::string_view text) {
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size()) {
        return std::nullopt;
    }
    return v;
}

std::optional<bool> ParseBool(std::string_view text) {
    const std::string s = Lower(text);
    if (s == "true" || s == "1" || s == "yes" || s == "on") {
        return true;
    }
    if (s == "false" || s == "0" || s == "no" || s == "off") {
        return false;
    }
    return std::nullopt;
}

// The value in the form the store keeps, or the reason it is not a value of the setting (without
// the source, which the caller names).
// `asText`: the value was given as text (the environment, the command line, a JSON string), so the
// error quotes it; a JSON number is shown as written.
std::optional<std::string> Normalise(const SettingDeclaration& d, std::string_view text, std::string& why,
                                     bool asText = true) {
    auto outOfBounds = [&] {
        why = Format("must be from {0} to {1}, not {2}", Bound(d.min), Bound(d.max), Quoted(d, text, asText));
        return std::nullopt;
    };
    auto wrongType = [&] {
        if (d.type == SettingType::Int && IsDigits(text)) {
            return outOfBounds(); // whole, but beyond every bound a setting can have
        }
        why = Format("must be {0}, not {1}", SettingTypeName(d.type), Quoted(d, text, asText));
        return std::nullopt;
    };
    auto inBounds = [&](double v) {
        if (v < d.min || v > d.max) {
            outOfBounds();
            return false;
        }
        return true;
    };
    switch (d.type) {
    case SettingType::Text:
        if (auto problem = TextFormatProblem(d, text)) {
            why = *problem;
            return std::nullopt;
        }
        return std::string(text);
    case SettingType::Bool: {
        auto b = ParseBool(text);
        if (!b) {
            return wrongType();
        }
        return std::string(*b ? "true" : "false");
    }
    case SettingType::Int: {
        auto v = ParseWhole(text);
        if (!v) {
            return wrongType();
        }
        if (!inBounds(static_cast<double>(*v))) {
            return std::nullopt;
        }
        return std::to_string(*v);
    }
    case SettingType::Number: {
        auto v = ParseNumber(text);
        if (!v) {
            return wrongType();
        }
        if (!inBounds(*v)) {
            return std::nullopt;
        }
        return std::string(text);
    }
    case SettingType::Choice:
        if (!IsChoice(d.choices, text)) {
            why = Format("must be one of {0}, not {1}", ChoiceList(d.choices), Quoted(d, text));
            return std::nullopt;
        }
        return std::string(text);
    }
    return wrongType();
}

// One value of a settings file as the reader met it.
enum class JsonKind { Null, Bool, Integer, Float, String };

const char* JsonKindName(JsonKind k) {
    switch (k) {
    case JsonKind::Null:
        return "null";
    case JsonKind::Bool:
        return "a boolean";
    case JsonKind::Integer:
    case JsonKind::Float:
        return "a number";
    case JsonKind::String:
        return "a string";
    }
    return "a value";
}

bool KindFits(SettingType type, JsonKind kind) {
    switch (type) {
    case SettingType::Text:
    case SettingType::Choice:
        return kind == JsonKind::String;
    case SettingType::Bool:
        return kind == JsonKind::Bool;
    case SettingType::Int: // a fraction is refused by the value's own check, which shows it
    case SettingType::Number:
        return kind == JsonKind::Integer || kind == JsonKind::Float;
    }
    return false;
}

// What a settings file must give for a setting of `type`: text settings take JSON strings.
std::string JsonTypeFor(SettingType type) {
    const bool text = type == SettingType::Text || type == SettingType::Choice;
    return std::string(text ? std::string_view("a string") : SettingTypeName(type));
}

// Reads a settings file event by event: no tree is built, so neither its size nor its nesting can
// exhaust memory or the stack, and every member is checked against its declaration.
class SettingsFileReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit SettingsFileReader(std::string path) : path_(std::move(path)) {}

    std::vector<std::string> problems;
    Values values;

    bool null() override { return Scalar(JsonKind::Null, "null"); }
    bool boolean(bool v) override { return Scalar(JsonKind::Bool, v ? "true" : "false"); }
    bool number_integer(number_integer_t v) override { return Scalar(JsonKind::Integer, std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Scalar(JsonKind::Integer, std::to_string(v)); }
    bool number_float(number_float_t, const string_t& text) override { return Scalar(JsonKind::Float, text); }
    bool string(string_t& v) override { return Scalar(JsonKind::String, v); }
    bool binary(binary_t&) override { return Scalar(JsonKind::Null, "binary"); }
    bool start_object(std::size_t) override { return Open("an object"); }
    bool start_array(std::size_t) override {
        if (depth_ == 0) {
            Problem("the top level must be an object of settings, not a list");
            return false;
        }
        return Open("a list");
    }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& name) override {
        if (depth_ == 1) {
            key_ = name;
            if (!seen_.insert(name).second) {
                Problem(Format("setting \"{0}\" is given twice", name));
            }
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        Problem(Format("not valid JSON: {0}", e.what()));
        return false;
    }

private:
    void Problem(const std::string& what) { problems.push_back(path_ + ": " + what); }

    bool Open(const char* what) {
        if (depth_ == 1) {
            if (const SettingDeclaration* d = Declared()) {
                Problem(Format("setting \"{0}\" must be {1}, not {2}", key_, JsonTypeFor(d->type), what));
            }
        }
        if (++depth_ > kMaxNesting) {
            Problem(Format("nested more than {0} levels deep", kMaxNesting));
            return false;
        }
        return true;
    }

    bool Close() {
        --depth_;
        return true;
    }

    // The declaration of the current member; an unknown name is reported once, here.
    const SettingDeclaration* Declared() {
        const SettingDeclaration* d = FindSettingDeclaration(key_);
        if (!d) {
            Problem(Format("unknown setting \"{0}\"", key_));
        }
        return d;
    }

    bool Scalar(JsonKind kind, const std::string& text) {
        if (depth_ == 0) {
            Problem("the top level must be an object of settings");
            return false;
        }
        if (depth_ > 1) {
            return true; // inside a member already reported
        }
        const SettingDeclaration* d = Declared();
        if (!d) {
            return true;
        }
        if (!KindFits(d->type, kind)) {
            Problem(Format("setting \"{0}\" must be {1}, not {2}", key_, JsonTypeFor(d->type),
                           kind == JsonKind::String ? Quoted(*d, text) : std::string(JsonKindName(kind))));
            return true;
        }
        // Numbers are shown as written ("not 1.5"), strings quoted.
        std::string why;
        if (auto v = Normalise(*d, text, why, kind == JsonKind::String)) {
            values[key_] = std::move(*v);
        } else {
            Problem(Format("setting \"{0}\" {1}", key_, why));
        }
        return true;
    }

    std::string path_;
    int depth_ = 0;
    std::string key_;
    std::set<std::string> seen_;
};

constexpr std::string_view kEnvironmentPrefix = "SHAPE_RUNNER_";

std::string EnvironmentName(std::string_view setting) {
    std::string env(kEnvironmentPrefix);
    for (char c : setting) {
        env += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return env;
}

// A SHAPE_RUNNER_… variable that names a declared setting or one the platform layer reads itself.
bool IsKnownVariable(std::string_view env) {
    for (const SettingDeclaration& d : SettingDeclarations()) {
        if (EnvironmentName(d.name) == env) {
            return true;
        }
    }
    const auto others = OtherEnvironmentVariables();
    return std::find(others.begin(), others.end(), env) != others.end();
}

// Stores one value from a source named `source`; the problem, naming the source, when it is bad.
std::optional<std::string> Apply(const std::string& source, std::string_view name, std::string_view text) {
    const SettingDeclaration* d = FindSettingDeclaration(name);
    if (!d) {
        return Format("{0}: unknown setting \"{1}\"", source, name);
    }
    std::string why;
    auto v = Normalise(*d, text, why);
    if (!v) {
        return Format("{0}: setting \"{1}\" {2}", source, name, why);
    }
    Store()[std::string(name)] = std::move(*v);
    return std::nullopt;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        out += out.empty() ? l : "\n" + l;
    }
    return out;
}

} // namespace

SettingsError::SettingsError(std::vector<std::string> problems)
    : std::invalid_argument(Join(problems)), problems_(std::move(problems)) {}

std::vector<std::string> Settings::LoadFile(const std::string& path) {
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        bytes = ReadRegularFile(path, kMaxSettingsFileBytes);
    } catch (const std::system_error& e) {
        return {e.what()};
    }
    if (!bytes) {
        return {};
    }
    SettingsFileReader reader(path);
    nlohmann::json::sax_parse(bytes->begin(), bytes->end(), &reader);
    if (!reader.problems.empty()) {
        return reader.problems;
    }
    for (auto& [name, value] : reader.values) {
        Store()[name] = std::move(value);
    }
    return {};
}

std::vector<std::string> Settings::ApplyEnvironment() {
    std::vector<std::string> problems;
    for (const SettingDeclaration& d : SettingDeclarations()) {
        const std::string env = EnvironmentName(d.name);
        if (const char* v = std::getenv(env.c_str())) {
            if (auto problem = Apply("environment variable " + env, d.name, v)) {
                problems.push_back(*problem);
            }
        }
    }
    // A misspelt variable would otherwise be ignored without a word.
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view assignment(*entry);
        const std::string_view env = assignment.substr(0, assignment.find('='));
        if (env.rfind(kEnvironmentPrefix, 0) != 0 || IsKnownVariable(env)) {
            continue;
        }
        problems.push_back(Format("environment variable {0}: unknown setting \"{1}\"", env,
                                  Lower(env.substr(kEnvironmentPrefix.size()))));
    }
    return problems;
}

std::vector<std::string> Settings::MissingRequired(const std::string& settingsFile) {
    std::vector<std::string> problems;
    for (const SettingDeclaration& d : SettingDeclarations()) {
        if (d.required && TextFormatProblem(d, Store()[std::string(d.name)])) {
            problems.push_back(Format("{0}: setting \"{1}\" is not given; it must be {2} (give it there, in the "
                                      "environment variable {3} or with --set {1}=VALUE)",
                                      settingsFile, d.name, TextFormatName(d), EnvironmentName(d.name)));
        }
    }
    return problems;
}

std::vector<std::string> Settings::ApplyArguments(const std::vector<std::string>& args) {
    std::vector<std::string> problems;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string assignment;
        if (args[i] == "--set") {
            if (i + 1 >= args.size()) {
                problems.push_back("--set needs a value: NAME=VALUE");
                continue;
            }
            assignment = args[++i];
        } else if (args[i].rfind("--set=", 0) == 0) {
            assignment = args[i].substr(6);
        } else {
            continue;
        }
        const size_t eq = assignment.find('=');
        const std::string name = assignment.substr(0, eq);
        if (eq == std::string::npos || eq == 0) {
            problems.push_back(Format("--set {0}: expects NAME=VALUE", name));
            continue;
        }
        if (auto problem = Apply("--set " + name, name, std::string_view(assignment).substr(eq + 1))) {
            problems.push_back(*problem);
        }
    }
    return problems;
}

std::optional<std::string> Settings::Get(std::string_view name) {
    auto it = Store().find(name);
    if (it == Store().end()) {
        Log::Error("settings: \"{0}\" is not a declared setting", name);
        return std::nullopt;
    }
    return it->second;
}

std::string Settings::GetString(std::string_view name, std::string_view fallback) {
    auto v = Get(name);
    return v ? *v : std::string(fallback);
}

std::int64_t Settings::GetInt(std::string_view name, std::int64_t fallback) {
    auto v = Get(name);
    auto n = v ? ParseWhole(*v) : std::nullopt;
    return n ? *n : fallback;
}

float Settings::GetFloat(std::string_view name, float fallback) {
    auto v = Get(name);
    auto n = v ? ParseNumber(*v) : std::nullopt;
    return n ? static_cast<float>(*n) : fallback;
}

bool Settings::GetBool(std::string_view name, bool fallback) {
    auto v = Get(name);
    auto b = v ? ParseBool(*v) : std::nullopt;
    return b ? *b : fallback;
}

bool Settings::Set(std::string_view name, std::string value) {
    if (auto problem = Apply("settings", name, value)) {
        Log::Error("{0}", *problem);
        return false;
    }
    return true;
}

bool Settings::IsSecret(std::string_view name) {
    const SettingDeclaration* d = FindSettingDeclaration(name);
    return d != nullptr && d->secret;
}

std::string Settings::Describe() {
    std::ostringstream out;
    for (const SettingDeclaration& d : SettingDeclarations()) {
        out << d.name << " = " << (d.secret ? "***" : Store()[std::string(d.name)]) << "\n";
    }
    return out.str();
}

void Settings::Clear() {
    Store() = Defaults();
}

} // namespace engine
