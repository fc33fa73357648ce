#include "engine/platform/settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {

namespace {
struct Store {
    std::map<std::string, std::string, std::less<>> values;
    std::set<std::string, std::less<>> secrets;
};
Store& S() {
    static Store s;
    return s;
}

std::string ToText(const nlohmann::json& v) {
    if (v.is_string()) {
        return v.get<std::string>();
    }
    if (v.is_boolean()) {
        return v.get<bool>() ? "true" : "false";
    }
    return v.dump();
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}
} // namespace

bool Settings::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        return true;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        Log::Error("settings: {0} is not valid JSON: {1}", path, e.what());
        return false;
    }
    if (!doc.is_object()) {
        Log::Error("settings: {0}: the top level must be an object of settings", path);
        return false;
    }
    for (auto& [name, entry] : doc.items()) {
        // Either a plain value, or {"value": ..., "secret": true, "doc": "..."}.
        if (entry.is_object()) {
            if (!entry.contains("value")) {
                Log::Error("settings: {0}: \"{1}\" has no \"value\"", path, name);
                continue;
            }
            S().values[name] = ToText(entry["value"]);
            if (entry.value("secret", false)) {
                S().secrets.insert(name);
            }
        } else {
            S().values[name] = ToText(entry);
        }
    }
    return true;
}

void Settings::ApplyEnvironment() {
    for (auto& [name, value] : S().values) {
        std::string env = "SHAPE_RUNNER_";
        for (char c : name) {
            env += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (const char* v = std::getenv(env.c_str())) {
            value = v;
        }
    }
}

void Settings::ApplyArguments(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string assignment;
        if (args[i] == "--set" && i + 1 < args.size()) {
            assignment = args[++i];
        } else if (args[i].rfind("--set=", 0) == 0) {
            assignment = args[i].substr(6);
        } else {
            continue;
        }
        size_t eq = assignment.find('=');
        if (eq == std::string::npos || eq == 0) {
            Log::Error("settings: --set expects NAME=VALUE, got \"{0}\"", assignment.substr(0, assignment.find('=')));
            continue;
        }
        S().values[assignment.substr(0, eq)] = assignment.substr(eq + 1);
    }
}

std::optional<std::string> Settings::Get(std::string_view name) {
    auto it = S().values.find(name);
    if (it == S().values.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::string Settings::GetString(std::string_view name, std::string_view fallback) {
    auto v = Get(name);
    return v ? *v : std::string(fallback);
}

int Settings::GetInt(std::string_view name, int fallback) {
    auto v = Get(name);
    if (!v) {
        return fallback;
    }
    char* end = nullptr;
    long r = std::strtol(v->c_str(), &end, 10);
    return (end && *end == '\0' && !v->empty()) ? static_cast<int>(r) : fallback;
}

float Settings::GetFloat(std::string_view name, float fallback) {
    auto v = Get(name);
    if (!v) {
        return fallback;
    }
    char* end = nullptr;
    float r = std::strtof(v->c_str(), &end);
    return (end && *end == '\0' && !v->empty()) ? r : fallback;
}

bool Settings::GetBool(std::string_view name, bool fallback) {
    auto v = Get(name);
    if (!v) {
        return fallback;
    }
    std::string s = Lower(*v);
    if (s == "true" || s == "1" || s == "yes" || s == "on") {
        return true;
    }
    if (s == "false" || s == "0" || s == "no" || s == "off") {
        return false;
    }
    return fallback;
}

void Settings::Set(std::string_view name, std::string value) {
    S().values[std::string(name)] = std::move(value);
}
void Settings::MarkSecret(std::string_view name) {
    S().secrets.insert(std::string(name));
}
bool Settings::IsSecret(std::string_view name) {
    return S().secrets.count(name) > 0;
}

std::string Settings::Describe() {
    std::ostringstream out;
    for (auto& [name, value] : S().values) {
        out << name << " = " << (IsSecret(name) ? "***" : value) << "\n";
    }
    return out.str();
}

void Settings::Clear() {
    S().values.clear();
    S().secrets.clear();
}

} // namespace engine
