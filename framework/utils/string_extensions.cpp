#include "framework/utils/string_extensions.h"

#include <cmath>
#include <cstdio>

#include "engine/core/format.h"
#include "engine/math/mathf.h"

namespace TorvaneFramework::Runtime::Extensions {

namespace {
// A 0-1 channel as a byte, rounded to the nearest step (ties to even, as byte colours convert).
int ToByte(float channel) {
    return static_cast<int>(std::nearbyint(engine::math::Clamp01(channel) * 255.0f));
}
} // namespace

std::string Color(std::string_view text, const engine::Color& color) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", ToByte(color.r), ToByte(color.g), ToByte(color.b));
    std::string out = "<color=#";
    out += hex;
    out += ">";
    out += text;
    out += "</color>";
    return out;
}

std::string Bold(std::string_view text) {
    return "<b>" + std::string(text) + "</b>";
}

std::string Size(std::string_view text, int size) {
    return engine::Format("<size={0}>{1}</size>", size, text);
}

} // namespace TorvaneFramework::Runtime::Extensions
