#pragma once
/// Rich-text wrappers for the UI's text labels (colour, bold and size tags).

#include <string>
#include <string_view>

#include "engine/math/types.h"

namespace TorvaneFramework::Runtime::Extensions {

/// "<color=#RRGGBB>text</color>": red, green and blue (0-1, clamped) as upper-case hex; alpha is
/// not written.
std::string Color(std::string_view text, const engine::Color& color);
/// "<b>text</b>".
std::string Bold(std::string_view text);
/// "<size=N>text</size>".
std::string Size(std::string_view text, int size);

} // namespace TorvaneFramework::Runtime::Extensions
