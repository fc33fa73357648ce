#pragma once
// Reading the game's events file (one JSON object per line) in the app's tests.

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

/// Every line of an events file, parsed.
inline std::vector<nlohmann::json> ReadEvents(const std::string& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        out.push_back(nlohmann::json::parse(line));
    }
    return out;
}

/// The events of one name, in order.
inline std::vector<nlohmann::json> Named(const std::vector<nlohmann::json>& events, const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& e : events) {
        if (e["event"] == name) {
            out.push_back(e);
        }
    }
    return out;
}

} // namespace testing_support
