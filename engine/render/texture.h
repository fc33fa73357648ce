#pragma once
/// `Texture`: an image in CPU memory (RGBA, 8 bits per channel, rows from the top). Texture
/// coordinate (0, 0) is the bottom-left of the image as seen. Textures do not change once made;
/// the renderer uploads a GPU copy the first time it draws one (bilinear filtering, clamped).
///
/// Interim: the asset module brings the engine's texture type (loaded from PNG); this class has
/// the same interface and gives way to it when that module is in.

#include <cstdint>
#include <vector>

#include "engine/core/asset.h"
#include "engine/math/types.h"

namespace engine {

/// The texture asset (see the top of this file).
class Texture : public Asset {
public:
    Texture() = default;
    /// A texture of `width` x `height` pixels from RGBA bytes (4 per pixel, rows from the top).
    /// Bytes of the wrong count give an empty texture.
    Texture(int width, int height, std::vector<std::uint8_t> rgba);

    /// Size in pixels.
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// RGBA bytes, 4 per pixel, rows from the top.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    /// The colour of pixel (x, y), (0, 0) at the top left; transparent black outside the image.
    Color GetPixel(int x, int y) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

} // namespace engine
