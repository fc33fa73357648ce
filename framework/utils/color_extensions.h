#pragma once
/// Channel replacement on colours: each answers a copy of the colour with one channel changed.

#include "engine/math/types.h"

namespace TorvaneFramework::Runtime::Extensions {

/// A copy of color with red (0-1) replaced.
engine::Color SetR(engine::Color color, float r);
/// A copy of color with green (0-1) replaced.
engine::Color SetG(engine::Color color, float g);
/// A copy of color with blue (0-1) replaced.
engine::Color SetB(engine::Color color, float b);
/// A copy of color with alpha (0-1) replaced.
engine::Color SetA(engine::Color color, float a);

} // namespace TorvaneFramework::Runtime::Extensions
