#pragma once
// Internal: a fast path for the PNG images the game's content is made of. Engine internal.
//
// stb_image inflates PNG data at about 600 MB/s; the 1024 x 2048 UI sheet (8 MB of pixels) took
// 14 ms of every start-up. libdeflate inflates the same stream in 2 ms. This decoder handles the
// common kinds — 8 bits per channel, grey, grey + alpha, RGB or RGBA, not interlaced, without a
// transparency chunk — and declines everything else (and anything it finds wrong), so the caller
// decodes those with stb_image as before, which also words the error of a damaged file. What it
// decodes is exactly what stb_image gives.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine::detail {

struct DecodedImage {
    int width = 0;
    int height = 0;
    /// Rows from the top, four bytes a pixel.
    std::vector<std::uint8_t> rgba;
};

/// The image, or nothing when the file is not a PNG of the kinds above or does not decode.
std::optional<DecodedImage> DecodePngFast(const std::uint8_t* data, std::size_t size);

} // namespace engine::detail
