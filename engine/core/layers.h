#pragma once
/// The 32 named layers of the project. Layer 0 is "Default"; the project's own layers (the glass
/// bridge's "Piece" among them) are in the table in layers.cpp. Masks are bit sets of layers.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

using LayerMask = std::uint32_t;

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr LayerMask kAll = 0xFFFFFFFFu;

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
