#pragma once
// The layer collision matrix, shared by the Physics settings and the Bullet filters.

#include <array>
#include <cstdint>

#include "engine/core/layers.h"

namespace engine::detail {

/// Row `a` holds the bits of the layers that layer `a` collides with (symmetric).
std::array<LayerMask, Layers::kCount>& LayerMatrix();

/// Out-of-range layer numbers count as layer 0.
inline int ClampLayer(int layer) {
    return (layer >= 0 && layer < Layers::kCount) ? layer : 0;
}

inline bool LayerPairCollides(int a, int b) {
    return (LayerMatrix()[static_cast<size_t>(ClampLayer(a))] >> ClampLayer(b)) & 1u;
}

} // namespace engine::detail
