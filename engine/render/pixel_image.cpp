/*
 * Reads single pixels with a bounds check and writes an image as an opaque PNG.
 */
#include "engine/render/pixel_image.h"

#include "engine/core/format.h"
#include "engine/render/detail/stb_write.h"

namespace engine {

Rgba8 PixelImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {};
    }
    // Widened to size_t first so large images do not overflow int; at width 4, pixel (1, 2) starts
    // at byte 36.
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

bool WritePng(const PixelImage& image, const std::string& path, std::string* error) {
    if (image.Empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        if (error) {
            *error = Format("cannot write '{0}': the image is empty", path);
        }
        return false;
    }
    // Changes a copy, so the caller's image keeps its alpha.
    std::vector<std::uint8_t> opaque = image.pixels;
    for (size_t i = 3; i < opaque.size(); i += 4) {
        opaque[i] = 255;
    }
    if (!detail::WritePngRgba(path, image.width, image.height, opaque.data())) {
        if (error) {
            *error = Format("cannot write '{0}'", path);
        }
        return false;
    }
    return true;
}

} // namespace engine
