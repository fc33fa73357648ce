/*
 * Each setter takes its colour by value and changes that copy, so the caller's colour stays as it
 * was; channel values are stored without clamping.
 */
#include "framework/utils/color_extensions.h"

namespace TorvaneFramework::Runtime::Extensions {

engine::Color SetR(engine::Color color, float r) {
    color.r = r;
    return color;
}

engine::Color SetG(engine::Color color, float g) {
    color.g = g;
    return color;
}

engine::Color SetB(engine::Color color, float b) {
    color.b = b;
    return color;
}

engine::Color SetA(engine::Color color, float a) {
    color.a = a;
    return color;
}

} // namespace TorvaneFramework::Runtime::Extensions
