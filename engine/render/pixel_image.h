#pragma once
/// `PixelImage`: a block of RGBA pixels read back from the renderer (screenshots, pixel tests), and
/// writing it as a PNG file.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/types.h"

namespace engine {

/// One 8-bit RGBA pixel.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};

/// A picture read back from the renderer.
struct PixelImage {
    int width = 0;
    int height = 0;
    /// 4 bytes per pixel, rows from the top of the picture.
    std::vector<std::uint8_t> pixels;

    /// True when the image has no pixels.
    bool Empty() const { return width <= 0 || height <= 0; }
    /// Pixel at column x and row y counted from the top; black transparent out of range.
    Rgba8 At(int x, int y) const;
    /// Pixel at screen coordinates: x from the left, y from the bottom (the convention of
    /// `Camera::WorldToScreenPoint` and the input module).
    Rgba8 AtScreen(int x, int y) const { return At(x, height - 1 - y); }
};

/// Writes `image` as an opaque PNG (alpha forced to 255) at compression level 1 (fast; screenshots
/// are for looking at). Returns false and fills `error` (naming the path) when it cannot be written.
bool WritePng(const PixelImage& image, const std::string& path, std::string* error = nullptr);

} // namespace engine
