#include "engine/assets/detail/png_fast.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <libdeflate.h>

namespace engine::detail {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Larger images are left to stb_image, which has limits of its own (at most 2^24 pixels a side).
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;
constexpr std::uint32_t kMaxSide = std::uint32_t{1} << 24;
constexpr std::uint64_t kMaxDeflateRatio = 1032;

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool Is(const std::uint8_t* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

std::uint8_t Paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a);
    int pb = std::abs(p - b);
    int pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Reverses one row's filter in place; `prior` is the row above, already unfiltered (zeros for the
// first row). False for a filter type PNG does not have.
bool Unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* prior, size_t length, size_t bpp) {
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (size_t i = bpp; i < length; ++i) {
            row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
        }
        return true;
    case 2:
        for (size_t i = 0; i < length; ++i) {
            row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
        }
        return true;
    case 3:
        for (size_t i = 0; i < bpp; ++i) {
            row[i] = static_cast<std::uint8_t>(row[i] + (prior[i] >> 1));
        }
        for (size_t i = bpp; i < length; ++i) {
            row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - bpp] + prior[i]) >> 1));
        }
        return true;
    case 4:
        for (size_t i = 0; i < bpp; ++i) {
            row[i] = static_cast<std::uint8_t>(row[i] + prior[i]); // Paeth(0, b, 0) is b
        }
        for (size_t i = bpp; i < length; ++i) {
            row[i] = static_cast<std::uint8_t>(row[i] + Paeth(row[i - bpp], prior[i], prior[i - bpp]));
        }
        return true;
    default:
        return false;
    }
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

} // namespace

std::optional<DecodedImage> DecodePngFast(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(kSignature) || std::memcmp(data, kSignature, sizeof(kSignature)) != 0) {
        return std::nullopt;
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    size_t channels = 0;
    bool header = false;
    std::vector<std::uint8_t> zlibStream;
    const std::uint8_t* onlyChunk = nullptr; // the stream when it lies in one IDAT chunk
    size_t onlyChunkSize = 0;
    int idatChunks = 0;
    size_t pos = sizeof(kSignature);
    for (;;) {
        if (size - pos < 12) {
            return std::nullopt; // cut short before IEND
        }
        const std::uint32_t length = BigEndian32(data + pos);
        const std::uint8_t* type = data + pos + 4;
        const std::uint8_t* body = data + pos + 8;
        if (length > size - pos - 12) {
            return std::nullopt;
        }
        pos += 12 + size_t{length};
        if (!header) {
            if (!Is(type, "IHDR") || length != 13) {
                return std::nullopt;
            }
            width = BigEndian32(body);
            height = BigEndian32(body + 4);
            const std::uint8_t depth = body[8], colour = body[9], compression = body[10], filter = body[11],
                               interlace = body[12];
            channels = colour == 0 ? 1 : colour == 4 ? 2 : colour == 2 ? 3 : colour == 6 ? 4 : 0;
            if (depth != 8 || channels == 0 || compression != 0 || filter != 0 || interlace != 0 || width == 0 ||
                height == 0 || width > kMaxSide || height > kMaxSide || std::uint64_t{width} * height > kMaxPixels) {
                return std::nullopt;
            }
            header = true;
        } else if (Is(type, "IDAT")) {
            if (++idatChunks == 1) {
                onlyChunk = body;
                onlyChunkSize = length;
            } else {
                if (idatChunks == 2) {
                    zlibStream.assign(onlyChunk, onlyChunk + onlyChunkSize);
                }
                zlibStream.insert(zlibStream.end(), body, body + length);
            }
        } else if (Is(type, "IEND")) {
            break;
        } else if (Is(type, "tRNS") || Is(type, "PLTE") || !(type[0] & 0x20)) {
            // A transparency key, a palette (stb_image checks one even where it is only a hint) or
            // an unknown critical chunk.
            return std::nullopt;
        }
    }
    if (idatChunks == 0) {
        return std::nullopt;
    }
    const std::uint8_t* stream = idatChunks == 1 ? onlyChunk : zlibStream.data();
    const size_t streamSize = idatChunks == 1 ? onlyChunkSize : zlibStream.size();

    // Page faults on fresh memory cost as much as the inflating on a virtual machine, so RGBA
    // images are inflated straight into the pixel buffer, unfiltered there and moved up row by
    // row over the filter bytes; only the other kinds need a second buffer.
    const size_t stride = size_t{width} * channels;
    // Deflate expands a byte to at most 1032: a header asking for more pixels than its data can
    // hold is declined before anything is allocated (a tiny file must not cost hundreds of MB).
    if (std::uint64_t{height} * (stride + 1) > std::uint64_t{streamSize} * kMaxDeflateRatio) {
        return std::nullopt;
    }
    const size_t rawSize = size_t{height} * (stride + 1);
    std::vector<std::uint8_t> raw(rawSize);
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(libdeflate_alloc_decompressor());
    if (!inflater || libdeflate_zlib_decompress(inflater.get(), stream, streamSize, raw.data(), rawSize, nullptr) !=
                         LIBDEFLATE_SUCCESS) {
        return std::nullopt; // not exactly one image's worth of data
    }
    DecodedImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    if (channels != 4) {
        image.rgba.resize(size_t{width} * height * 4);
    }
    const std::vector<std::uint8_t> zeros(stride, 0);
    const std::uint8_t* prior = zeros.data();
    for (size_t y = 0; y < height; ++y) {
        std::uint8_t* row = raw.data() + y * (stride + 1);
        if (!Unfilter(row[0], row + 1, prior, stride, channels)) {
            return std::nullopt;
        }
        const std::uint8_t* in = row + 1;
        if (channels == 4) {
            // Moved up over the filter bytes: the row's new place ends before the next row begins.
            std::uint8_t* out = raw.data() + y * stride;
            std::memmove(out, in, stride);
            prior = out;
            continue;
        }
        prior = in;
        std::uint8_t* out = image.rgba.data() + y * size_t{width} * 4;
        switch (channels) {
        case 3:
            for (size_t x = 0; x < width; ++x, in += 3, out += 4) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 255;
            }
            break;
        case 2:
            for (size_t x = 0; x < width; ++x, in += 2, out += 4) {
                out[0] = out[1] = out[2] = in[0];
                out[3] = in[1];
            }
            break;
        default:
            for (size_t x = 0; x < width; ++x, ++in, out += 4) {
                out[0] = out[1] = out[2] = in[0];
                out[3] = 255;
            }
            break;
        }
    }
    if (channels == 4) {
        raw.resize(size_t{width} * height * 4);
        image.rgba = std::move(raw);
    }
    return image;
}

} // namespace engine::detail
