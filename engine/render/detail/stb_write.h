#pragma once
// The one place that includes stb_image_write (its implementation lives in stb_write.cpp only).

#include <cstdint>
#include <string>

namespace engine::detail {

/// Writes tightly packed RGBA rows (top first) as PNG; false when the file cannot be written.
bool WritePngRgba(const std::string& path, int width, int height, const std::uint8_t* rgba);

} // namespace engine::detail
