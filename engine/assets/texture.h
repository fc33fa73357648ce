#pragma once
/// `Texture`: an image (RGBA, 8 bits per channel, rows from the top), loaded from PNG. Its name is
/// the file name without extension. The renderer uploads it when it first draws it.
///
/// The pixels are made when they are first asked for: a texture from a file keeps the file's
/// bytes and decodes them on the first `Pixels()`, so a run that draws nothing (the null renderer)
/// never holds the decoded image — the UI sheet alone is 8 MB of RGBA for 300 KB of PNG.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/asset.h"
#include "engine/math/types.h"

namespace engine {

class Texture : public Asset {
public:
    /// Makes the RGBA bytes of a texture (4 per pixel, rows from the top); may throw.
    using PixelSource = std::function<std::vector<std::uint8_t>()>;

    /// An empty (0 x 0) texture.
    Texture() = default;
    /// A texture of `width` x `height` pixels from RGBA bytes (4 per pixel, rows from the top);
    /// throws std::invalid_argument when the bytes do not match the size.
    Texture(int width, int height, std::vector<std::uint8_t> rgba);
    /// A texture of `width` x `height` pixels whose bytes `source` makes on first use.
    Texture(int width, int height, PixelSource source);

    /// Size in pixels (known without the pixels).
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// RGBA bytes, 4 per pixel, rows from the top, made now when not yet made. Pixels that cannot
    /// be made (a file whose header read but whose image does not decode) give one error line
    /// naming the texture and transparent black instead.
    const std::vector<std::uint8_t>& Pixels() const;
    /// Whether the pixels are in memory already.
    bool HasPixels() const { return !source_; }
    /// The colour of pixel (x, y), (0, 0) at the top left; transparent black outside the image.
    Color GetPixel(int x, int y) const;

    /// Reads PNG (or any format stb_image reads) bytes: their header now — throwing
    /// std::runtime_error with the decoder's reason when it does not read —, the image when the
    /// pixels are first asked for. The usual PNGs (8 bits a channel, not interlaced) are inflated
    /// with libdeflate, several times faster; the pixels are the same.
    static std::shared_ptr<Texture> Decode(const std::uint8_t* data, size_t size);

private:
    int width_ = 0;
    int height_ = 0;
    mutable std::vector<std::uint8_t> pixels_;
    mutable PixelSource source_;
};

} // namespace engine
