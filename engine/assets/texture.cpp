/*
 * Holds RGBA images whose pixels may be made late. Decode reads only the header for the size and
 * wraps the file's bytes in a source; the first Pixels call runs that source and keeps the result.
 */
#include "engine/assets/texture.h"

#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include <stb_image.h>

#include "engine/assets/detail/png_fast.h"
#include "engine/core/log.h"

namespace engine {

namespace {

size_t ByteCount(int width, int height) {
    // Widening before the product matters: 50000 x 50000 already exceeds a 32-bit int.
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

std::string Reason() {
    const char* reason = stbi_failure_reason();
    return reason ? reason : "unknown reason";
}

} // namespace

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    if (width_ < 0 || height_ < 0 || pixels_.size() != ByteCount(width_, height_)) {
        throw std::invalid_argument("Texture: pixel data does not match " + std::to_string(width) + "x" +
                                    std::to_string(height));
    }
}

Texture::Texture(int width, int height, PixelSource source)
    : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height), source_(std::move(source)) {}

const std::vector<std::uint8_t>& Texture::Pixels() const {
    if (source_) {
        // The source is taken out before it runs, so it is called once even if it throws, and its
        // captured bytes are freed when this block ends.
        PixelSource source = std::move(source_);
        source_ = nullptr;
        try {
            pixels_ = source();
        } catch (const std::exception& e) {
            Log::Error("Texture {0}: {1}; drawn transparent", Name(), e.what());
            pixels_.clear();
        }
        if (pixels_.size() != ByteCount(width_, height_)) {
            // An empty result after an exception has already been logged, so only a wrong size is
            // reported here.
            if (!pixels_.empty()) {
                Log::Error("Texture {0}: its pixels do not match {1}x{2}; drawn transparent", Name(), width_, height_);
            }
            pixels_.assign(ByteCount(width_, height_), 0);
        }
    }
    return pixels_;
}

Color Texture::GetPixel(int x, int y) const {
    // Checked before Pixels, so a point outside the image never triggers a decode.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Color{0.0f, 0.0f, 0.0f, 0.0f};
    }
    // In an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::uint8_t* p =
        &Pixels()[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<Texture> Texture::Decode(const std::uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        throw std::runtime_error("image file too large");
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) {
        throw std::runtime_error("image does not decode (" + Reason() + ")");
    }
    // The copy outlives the caller's buffer, and the shared pointer lets copies of the source
    // share it.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
    return std::make_shared<Texture>(w, h, [bytes]() {
        if (std::optional<detail::DecodedImage> png = detail::DecodePngFast(bytes->data(), bytes->size())) {
            return std::move(png->rgba);
        }
        int dw = 0;
        int dh = 0;
        int dc = 0;
        // The final 4 forces RGBA output whatever channel count the file has, which ByteCount
        // relies on.
        stbi_uc* pixels = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &dw, &dh, &dc, 4);
        if (!pixels) {
            throw std::runtime_error("image does not decode (" + Reason() + ")");
        }
        std::vector<std::uint8_t> rgba(pixels, pixels + ByteCount(dw, dh));
        stbi_image_free(pixels);
        return rgba;
    });
}

} // namespace engine
