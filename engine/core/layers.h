#pragma once
/// The 32 named layers. The engine names its own (0 "Default", 1 "TransparentFX", 2 "Ignore
/// Raycast", 4 "Water", 5 "UI"); the project names the rest with `Define` before it loads content
/// that uses them (the game does so when its types are registered). Masks are bit sets of layers.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

using LayerMask = std::uint32_t;

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr LayerMask kAll = 0xFFFFFFFFu;

    /// Names the project layer `layer`. False (and nothing changes) when the index is out of range
    /// or one of the engine's own layers, the name is empty, or another layer already has it;
    /// naming a layer again with its own name is accepted.
    static bool Define(int layer, std::string_view name);
    /// True when `layer` is one the engine names itself.
    static bool IsBuiltIn(int layer);

    /// Index of the named layer, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// Name of a layer, empty when the index is unnamed or out of range.
    static std::string LayerToName(int layer);
    /// Mask with the bits of the named layers (unknown names add nothing).
    template <class... Names> static LayerMask GetMask(Names... names) {
        LayerMask m = 0;
        ((m |= Bit(NameToLayer(names))), ...);
        return m;
    }
    static LayerMask Bit(int layer) { return (layer >= 0 && layer < kCount) ? (1u << layer) : 0u; }
};

} // namespace engine
