#pragma once
/// The engine's seedable random generator (xorshift128). Float ranges include both ends, integer
/// ranges exclude the upper end. One shared generator for the game; `InitState` makes runs repeat.

#include <cstdint>

#include "engine/math/types.h"

namespace engine {

class Random {
public:
    static void InitState(std::uint32_t seed);
    /// Uniform in [0, 1], both ends included.
    static float Value();
    /// Uniform float in [min, max], both ends included.
    static float Range(float min, float max);
    /// Uniform integer in [min, max): the upper end is excluded (min when max <= min).
    static int Range(int min, int max);
    /// A point inside the unit circle, uniformly.
    static Vec2 InsideUnitCircle();
    static Vec3 InsideUnitSphere();
    static Vec3 OnUnitSphere();
    /// Raw 32-bit draw.
    static std::uint32_t NextUInt();
};

} // namespace engine
