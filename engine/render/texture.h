#pragma once
/// `Texture`: an image the renderer can sample, held as CPU pixels (RGBA, 8 bits per channel).
/// The GPU copy is made lazily by the renderer the first time the texture is drawn, and again
/// whenever the pixels change (`Version()` counts the changes).

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/asset.h"
#include "engine/math/types.h"

namespace engine {

/// How a texture is sampled between texels.
enum class FilterMode { Point = 0, Bilinear = 1 };
/// What a texture coordinate outside [0, 1] shows.
enum class WrapMode { Clamp = 0, Repeat = 1 };

class Texture : public Asset {
public:
    Texture() = default;
    /// A texture of `width` x `height` texels; `rgba` holds 4 bytes per texel, rows from the top.
    Texture(int width, int height, std::vector<std::uint8_t> rgba);
    /// A texture filled with one colour.
    static std::shared_ptr<Texture> Solid(int width, int height, const Color& color);

    int width() const { return width_; }
    int height() const { return height_; }
    /// RGBA bytes, rows from the top of the image.
    std::span<const std::uint8_t> Pixels() const { return pixels_; }
    /// Replaces the pixels (and the size). `rgba` must hold width * height * 4 bytes; a wrong size
    /// leaves the texture unchanged and returns false.
    bool SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
    /// Writes one texel (x from the left, y from the top); out-of-range writes are ignored.
    void SetPixel(int x, int y, const Color& color);
    /// Colour of one texel (x from the left, y from the top); clear black out of range.
    Color GetPixel(int x, int y) const;
    /// Counts pixel changes, so GPU copies know when to refresh. Bump it after editing in place.
    std::uint64_t Version() const { return version_; }
    void MarkChanged() { ++version_; }

    FilterMode filterMode() const { return filter_; }
    void SetFilterMode(FilterMode f) {
        filter_ = f;
        ++version_;
    }
    WrapMode wrapMode() const { return wrap_; }
    void SetWrapMode(WrapMode w) {
        wrap_ = w;
        ++version_;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
    FilterMode filter_ = FilterMode::Bilinear;
    WrapMode wrap_ = WrapMode::Clamp;
};

} // namespace engine
