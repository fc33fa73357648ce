#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
} // namespace

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba) {
    if (!SetPixels(width, height, std::move(rgba))) {
        width_ = height_ = 0;
    }
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, const Color& color) {
    std::vector<std::uint8_t> px(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = ToByte(color.r);
        px[i + 1] = ToByte(color.g);
        px[i + 2] = ToByte(color.b);
        px[i + 3] = ToByte(color.a);
    }
    return std::make_shared<Texture>(width, height, std::move(px));
}

bool Texture::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    if (width < 0 || height < 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
    return true;
}

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
    ++version_;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Color::Clear();
    }
    size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

} // namespace engine
