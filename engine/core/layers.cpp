#include "engine/core/layers.h"

#include <array>

namespace engine {

namespace {
// The project's layer table. Indices are part of the asset format (prefabs store layer numbers).
// Eight layers a row, kept as a table.
// clang-format off
constexpr std::array<const char*, Layers::kCount> kLayerNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
    "Player",  "Piece",         "Road",           "Prop", "Enemy", "Trigger", "", "",
    "",        "",              "",               "",     "",      "",        "", "",
    "",        "",              "",               "",     "",      "",        "", ""};
// clang-format on
} // namespace

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) {
        return -1;
    }
    for (int i = 0; i < kCount; ++i) {
        if (name == kLayerNames[static_cast<size_t>(i)]) {
            return i;
        }
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) {
        return {};
    }
    return kLayerNames[static_cast<size_t>(layer)];
}

} // namespace engine
