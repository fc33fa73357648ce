#pragma once
/// The number of a level as the player sees it and analytics count it: the position counted from 1.

#include <cstdint>

/// `index` + 1 without overflow (the counter of passed levels may be as large as an int32 holds).
/// A negative index, which only a damaged record can give, counts as the first level: that is the
/// level the game plays for it.
constexpr std::int64_t LevelNumber(std::int32_t index) {
    return index < 0 ? 1 : static_cast<std::int64_t>(index) + 1;
}
