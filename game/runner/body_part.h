#pragma once
/// `BodyPart`: what an outfit piece covers.

#include "engine/core/fields.h"

enum class BodyPart { Hair = 0, Body = 1 };

ENGINE_ENUM_NAMES(BodyPart, {"Hair", 0}, {"Body", 1});
