/*
 * Keeps an image only if its byte count matches its size, so GetPixel needs to check just the
 * coordinates before indexing.
 */
#include "engine/render/texture.h"

namespace engine {

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba) {
    if (width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4) {
        width_ = width;
        height_ = height;
        pixels_ = std::move(rgba);
    }
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Color::Clear();
    }
    // In an image 4 pixels wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

} // namespace engine
