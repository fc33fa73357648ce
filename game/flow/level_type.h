#pragma once
/// `LevelType`: the two kinds of level rows (the values of `LevelConfigData::Mode`).

#include <cstdint>

#include "engine/core/fields.h"

enum class LevelType : std::int32_t { Normal = 0, Challenge = 1 };

ENGINE_ENUM_NAMES(LevelType, {"Normal", 0}, {"Challenge", 1});
