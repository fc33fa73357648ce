#pragma once
/// Random values drawn from the engine's shared generator (engine::Random), so a seeded run repeats.

#include <vector>

#include "engine/math/types.h"

namespace TorvaneFramework::Runtime::Utils {

class RandomUtil {
public:
    RandomUtil() = delete;

    /// A point on the unit circle at a uniform angle in [0, 2 pi].
    static engine::Vec2 RandomOnUnitCircle();
    /// -1 or 1, each half of the time.
    static int RandomSign();
    /// True half of the time.
    static bool RandomBool();

    /// Picks an index by percentage weights: draws r in [0, 100), logs "Random:" followed by r, and
    /// answers the first index whose running weight sum exceeds r (index i with probability
    /// weights[i] / 100). When the weights add up to less than the draw there is no such index:
    /// it then logs an error and answers -1.
    static int GetRandomInt(const std::vector<int>& weights);
};

} // namespace TorvaneFramework::Runtime::Utils
