// The only translation unit with the stb_image_write implementation.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/render/detail/stb_write.h"

namespace engine::detail {

bool WritePngRgba(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    // Level 1 is several times faster than the default and the files are only slightly larger.
    stbi_write_png_compression_level = 1;
    return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

} // namespace engine::detail
