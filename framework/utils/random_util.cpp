/*
 * Turns single draws from the engine's shared generator into directions, signs, flags and weighted
 * indices, so an added or removed call shifts the values later callers get.
 */
#include "framework/utils/random_util.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace TorvaneFramework::Runtime::Utils {

engine::Vec2 RandomUtil::RandomOnUnitCircle() {
    float a = engine::Random::Range(0.0f, 6.2831855f);
    return {std::cos(a), std::sin(a)};
}

int RandomUtil::RandomSign() {
    return engine::Random::Value() < 0.5f ? -1 : 1;
}

bool RandomUtil::RandomBool() {
    return engine::Random::Value() < 0.5f;
}

int RandomUtil::GetRandomInt(const std::vector<int>& weights) {
    int r = engine::Random::Range(0, 100);
    engine::Log::Info("Random:{0}", r);
    int sum = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // Weights {20, 30, 50} with r = 35 give sums 20 and 50, so index 1 is returned. A zero
        // weight is never picked.
        sum += weights[i];
        if (r < sum) {
            return static_cast<int>(i);
        }
    }
    engine::Log::Error("GetRandomInt: the weights add up to {0}, which does not cover the draw {1}", sum, r);
    return -1;
}

} // namespace TorvaneFramework::Runtime::Utils
