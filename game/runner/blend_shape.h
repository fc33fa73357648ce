#pragma once
/// `BlendShape`: the body shapes energy can drive. A value other than None is also the index of
/// that blend shape on the runner's body mesh (weights 0 to 100).

#include "engine/core/fields.h"

enum class BlendShape { None = -1, Buns = 0, Bosom = 1, Body = 2 };

ENGINE_ENUM_NAMES(BlendShape, {"None", -1}, {"Buns", 0}, {"Bosom", 1}, {"Body", 2});
