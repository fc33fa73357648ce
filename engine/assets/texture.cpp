#include "engine/assets/texture.h"

#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include <stb_image.h>

#include "engine/assets/detail/png_fast.h"

namespace engine {

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    if (width_ < 0 || height_ < 0 || pixels_.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) {
        throw std::invalid_argument("Texture: pixel data does not match " + std::to_string(width) + "x" +
                                    std::to_string(height));
    }
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Color{0.0f, 0.0f, 0.0f, 0.0f};
    }
    const std::uint8_t* p =
        &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<Texture> Texture::Decode(const std::uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        throw std::runtime_error("image file too large");
    }
    if (std::optional<detail::DecodedImage> png = detail::DecodePngFast(data, size)) {
        return std::make_shared<Texture>(png->width, png->height, std::move(png->rgba));
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        throw std::runtime_error(std::string("image does not decode (") + (reason ? reason : "unknown reason") + ")");
    }
    std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return std::make_shared<Texture>(w, h, std::move(rgba));
}

} // namespace engine
