/*
 * Keeps one table of layer names, filled with the engine's own on first use, and searches it in
 * both directions. Define is the one writer; it relies on IsBuiltIn and NameToLayer to protect the
 * engine's entries and keep names unique.
 */
#include "engine/core/layers.h"

#include <array>

namespace engine {

namespace {

constexpr std::array<const char*, 6> kBuiltIn = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};

// Indices are part of the asset format where prefabs store layer numbers, so a name stays at the
// index it was defined at.
std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        for (size_t i = 0; i < kBuiltIn.size(); ++i) {
            n[i] = kBuiltIn[i];
        }
        return n;
    }();
    return names;
}

} // namespace

bool Layers::IsBuiltIn(int layer) {
    // An entry with an empty name does not count as built in, so Define may fill it.
    return layer >= 0 && static_cast<size_t>(layer) < kBuiltIn.size() && kBuiltIn[static_cast<size_t>(layer)][0] != 0;
}

bool Layers::Define(int layer, std::string_view name) {
    if (layer < 0 || layer >= kCount || IsBuiltIn(layer) || name.empty()) {
        return false;
    }
    int existing = NameToLayer(name);
    if (existing >= 0 && existing != layer) {
        return false;
    }
    Names()[static_cast<size_t>(layer)] = std::string(name);
    return true;
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match the first
    // of them.
    if (name.empty()) {
        return -1;
    }
    const auto& names = Names();
    for (int i = 0; i < kCount; ++i) {
        if (name == names[static_cast<size_t>(i)]) {
            return i;
        }
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) {
        return {};
    }
    return Names()[static_cast<size_t>(layer)];
}

} // namespace engine
