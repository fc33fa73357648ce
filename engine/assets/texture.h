#pragma once
/// `Texture`: an image in CPU memory (RGBA, 8 bits per channel, rows from the top), loaded from
/// PNG. Its name is the file name without extension. The renderer uploads it when it first draws it.

#include <cstdint>
#include <vector>

#include "engine/core/asset.h"
#include "engine/math/types.h"

namespace engine {

class Texture : public Asset {
public:
    /// An empty (0 x 0) texture.
    Texture() = default;
    /// A texture of `width` x `height` pixels from RGBA bytes (4 per pixel, rows from the top).
    Texture(int width, int height, std::vector<std::uint8_t> rgba);

    /// Size in pixels.
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// RGBA bytes, 4 per pixel, rows from the top.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    /// The colour of pixel (x, y), (0, 0) at the top left; transparent black outside the image.
    Color GetPixel(int x, int y) const;

    /// Decodes PNG (or any format stb_image reads) bytes; throws std::runtime_error with the
    /// decoder's reason when they do not decode. The usual PNGs (8 bits a channel, not
    /// interlaced) are inflated with libdeflate, several times faster; the pixels are the same.
    static std::shared_ptr<Texture> Decode(const std::uint8_t* data, size_t size);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

} // namespace engine
