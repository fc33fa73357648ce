// PNG decoding: the fast path decodes the usual kinds of image to exactly the pixels stb_image
// gives, declines the others (which Texture::Decode then decodes with stb_image as before) and
// never accepts a damaged file.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <stb_image.h>

#include "engine/assets/detail/png_fast.h"
#include "engine/assets/texture.h"
#include "engine/core/log.h"
#include "tests/support/damaged_copies.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

void Put32(Bytes& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> s));
    }
}

void Chunk(Bytes& png, const char* type, const Bytes& body) {
    Put32(png, static_cast<std::uint32_t>(body.size()));
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), body.begin(), body.end());
    Put32(png, 0); // neither decoder checks the CRC
}

Bytes Zlib(const Bytes& raw) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    Bytes z(libdeflate_zlib_compress_bound(c, raw.size()));
    z.resize(libdeflate_zlib_compress(c, raw.data(), raw.size(), z.data(), z.size()));
    libdeflate_free_compressor(c);
    return z;
}

// A PNG of the given kind whose samples are a pattern that makes every filter matter; row y uses
// filter `filters[y % size]`, applied for real (so unfiltering must reverse it exactly).
struct PngRecipe {
    int width = 7;
    int height = 5;
    int depth = 8;
    int colour = 6; // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    int interlace = 0;
    std::vector<int> filters = {0, 1, 2, 3, 4};
    int idatChunks = 1;
    bool transparencyKey = false;
    bool palette = false;
    bool ancillary = false;
};

int Channels(int colour) {
    return colour == 0 ? 1 : colour == 4 ? 2 : colour == 2 ? 3 : colour == 3 ? 1 : 4;
}

std::uint8_t PaethOf(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

Bytes MakePng(const PngRecipe& s) {
    const int bpp = Channels(s.colour) * s.depth / 8;
    const size_t stride = static_cast<size_t>(s.width) * bpp;
    Bytes raw;
    Bytes prior(stride, 0);
    for (int y = 0; y < s.height; ++y) {
        Bytes row(stride);
        for (size_t i = 0; i < stride; ++i) {
            row[i] = static_cast<std::uint8_t>((i * 37 + y * 91 + (i * y) % 13) & (s.colour == 3 ? 3 : 0xff));
        }
        int f = s.filters[static_cast<size_t>(y) % s.filters.size()];
        raw.push_back(static_cast<std::uint8_t>(f));
        for (size_t i = 0; i < stride; ++i) {
            int a = i >= static_cast<size_t>(bpp) ? row[i - bpp] : 0, b = prior[i],
                c = i >= static_cast<size_t>(bpp) ? prior[i - bpp] : 0;
            int predicted = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : f == 4 ? PaethOf(a, b, c) : 0;
            raw.push_back(static_cast<std::uint8_t>(row[i] - predicted));
        }
        prior = row;
    }
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    Put32(ihdr, static_cast<std::uint32_t>(s.width));
    Put32(ihdr, static_cast<std::uint32_t>(s.height));
    ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(s.depth), static_cast<std::uint8_t>(s.colour), 0, 0,
                             static_cast<std::uint8_t>(s.interlace)});
    Chunk(png, "IHDR", ihdr);
    if (s.ancillary) {
        Chunk(png, "tEXt", Bytes{'a', 0, 'b'});
    }
    if (s.palette || s.colour == 3) {
        Chunk(png, "PLTE", Bytes{10, 20, 30, 40, 50, 60, 70, 80, 90, 200, 210, 220});
    }
    if (s.transparencyKey) {
        Chunk(png, "tRNS", s.colour == 3 ? Bytes{0, 128} : Bytes{0, 37, 0, 74, 0, 111});
    }
    Bytes z = Zlib(raw);
    size_t part = (z.size() + static_cast<size_t>(s.idatChunks) - 1) / static_cast<size_t>(s.idatChunks);
    for (size_t at = 0; at < z.size(); at += part) {
        Chunk(png, "IDAT",
              Bytes(z.begin() + static_cast<long>(at), z.begin() + static_cast<long>(std::min(z.size(), at + part))));
    }
    Chunk(png, "IEND", {});
    return png;
}

// stb_image's RGBA pixels of a file, or empty when it does not decode it.
Bytes StbPixels(const Bytes& png, int& w, int& h) {
    int channels = 0;
    stbi_uc* p = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    if (!p) {
        return {};
    }
    Bytes out(p, p + static_cast<size_t>(w) * h * 4);
    stbi_image_free(p);
    return out;
}

void ExpectSameAsStb(const Bytes& png, bool fast, const std::string& what) {
    SCOPED_TRACE(what);
    int w = 0, h = 0;
    Bytes expected = StbPixels(png, w, h);
    ASSERT_FALSE(expected.empty()) << "stb_image does not decode the case itself";
    std::optional<engine::detail::DecodedImage> image = engine::detail::DecodePngFast(png.data(), png.size());
    EXPECT_EQ(image.has_value(), fast);
    if (image) {
        EXPECT_EQ(image->width, w);
        EXPECT_EQ(image->height, h);
        EXPECT_TRUE(image->rgba == expected) << "the pixels differ from stb_image's";
    }
    auto texture = engine::Texture::Decode(png.data(), png.size());
    EXPECT_TRUE(texture->Pixels() == expected);
}

} // namespace

TEST(PngDecodeTest, TheUsualKindsDecodeFastToStbImagesPixels) {
    struct Case {
        const char* name;
        PngRecipe recipe;
    };
    std::vector<Case> cases;
    for (int colour : {0, 2, 4, 6}) {
        for (int f = 0; f <= 4; ++f) {
            PngRecipe s;
            s.colour = colour;
            s.filters = {f};
            cases.push_back({"one filter", s});
        }
        PngRecipe mixed;
        mixed.colour = colour;
        mixed.width = 33;
        mixed.height = 17;
        mixed.filters = {4, 0, 3, 1, 2, 4, 4};
        mixed.idatChunks = 3;
        mixed.ancillary = true;
        cases.push_back({"mixed filters, three IDAT chunks, a text chunk", mixed});
        PngRecipe line;
        line.colour = colour;
        line.width = 1;
        line.height = 1;
        cases.push_back({"one pixel", line});
    }
    for (const Case& c : cases) {
        ExpectSameAsStb(MakePng(c.recipe), true,
                        std::string(c.name) + ", colour type " + std::to_string(c.recipe.colour) + ", filter " +
                            std::to_string(c.recipe.filters[0]));
    }
}

TEST(PngDecodeTest, OtherKindsAreLeftToStbImage) {
    PngRecipe palette;
    palette.colour = 3;
    PngRecipe keyed;
    keyed.colour = 2;
    keyed.transparencyKey = true;
    PngRecipe suggested;
    suggested.colour = 6;
    suggested.palette = true; // a suggested palette stb_image checks
    PngRecipe deep;
    deep.depth = 16;
    for (const auto& [name, recipe] : {std::pair{"palette", palette}, std::pair{"RGB with a transparent colour", keyed},
                                       std::pair{"RGBA with a palette", suggested}, std::pair{"16 bits", deep}}) {
        ExpectSameAsStb(MakePng(recipe), false, name);
    }
    PngRecipe interlaced; // declined from its header alone
    interlaced.interlace = 1;
    Bytes png = MakePng(interlaced);
    EXPECT_FALSE(engine::detail::DecodePngFast(png.data(), png.size()));
}

TEST(PngDecodeTest, DamagedFilesAreNeverDecodedFast) {
    const Bytes good = MakePng(PngRecipe{});
    ASSERT_TRUE(engine::detail::DecodePngFast(good.data(), good.size()));
    // The IDAT chunk's body begins after the signature (8), IHDR (25) and its own header (8).
    const size_t idat = 8 + 25 + 8;
    auto with = [&](size_t at, std::uint8_t v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases = {
        {"cut in the image data", Bytes(good.begin(), good.begin() + static_cast<long>(idat + 20))},
        {"no IEND", Bytes(good.begin(), good.end() - 12)},
        {"not a zlib stream", with(idat, 0x00)},
        {"a damaged deflate block", with(idat + 2, 0xff)},
        {"no IHDR first", with(12, 'X')},
        {"chunk longer than the file", with(8 + 25, 0x7f)},
        {"empty", Bytes{}},
    };
    // A filter type PNG does not have: the same image with filter 5 on a row.
    PngRecipe badFilter;
    badFilter.filters = {0, 5};
    cases.push_back({"filter type 5", MakePng(badFilter)});
    // One row short: the stream holds less than the header promises.
    PngRecipe shortImage;
    Bytes tall = MakePng(shortImage);
    tall[8 + 8 + 7] = 6; // the height's low byte: 5 -> 6
    cases.push_back({"fewer rows than the header says", tall});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(engine::detail::DecodePngFast(c.bytes.data(), c.bytes.size()));
        int w = 0, h = 0;
        if (!StbPixels(c.bytes, w, h).empty()) {
            continue;
        }
        // What stb_image cannot decode either: a header that does not read fails at load; a
        // header that reads gives a texture of its size whose first use names the fault once and
        // draws transparent (the image is decoded when its pixels are first asked for).
        int channels = 0;
        if (!stbi_info_from_memory(c.bytes.data(), static_cast<int>(c.bytes.size()), &w, &h, &channels)) {
            EXPECT_THROW(engine::Texture::Decode(c.bytes.data(), c.bytes.size()), std::runtime_error);
            continue;
        }
        engine::LogCapture log;
        auto texture = engine::Texture::Decode(c.bytes.data(), c.bytes.size());
        texture->SetName("damaged");
        EXPECT_EQ(texture->Width(), w);
        EXPECT_EQ(texture->Pixels(), Bytes(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0));
        EXPECT_EQ(log.CountContaining("Texture damaged: image does not decode ("), 1) << log.Text();
    }
}

TEST(PngDecodeTest, EveryImageOfTheGameDecodesFastToStbImagesPixels) {
    int images = 0;
    for (const char* root : {SR_SOURCE_ASSETS_DIR, SR_TEST_DATA_DIR}) {
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (e.path().extension() != ".png") {
                continue;
            }
            std::ifstream in(e.path(), std::ios::binary);
            Bytes png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            int w = 0, h = 0;
            if (StbPixels(png, w, h).empty()) {
                continue; // a deliberately broken fixture
            }
            ExpectSameAsStb(png, true, e.path().string());
            ++images;
        }
    }
    EXPECT_GE(images, 20);
}

TEST(PngDecodeTest, DamagedCopiesAreDeclinedOrDecodeAsStbImageDecodesThem) {
    // A few bytes changed or the end cut off: the fast path declines the copy or gives a whole
    // image of the header's size, the same pixels stb_image gives (under the address sanitizer
    // this also shows that neither path reads past the bytes).
    PngRecipe recipe;
    recipe.width = 13;
    recipe.height = 9;
    recipe.idatChunks = 2;
    const Bytes good = MakePng(recipe);
    int declined = 0;
    testing_support::ForEachDamagedCopy(good, 777, 2000, 3, [&](const Bytes& bytes, int n) {
        std::optional<engine::detail::DecodedImage> image = engine::detail::DecodePngFast(bytes.data(), bytes.size());
        if (!image) {
            ++declined;
            return;
        }
        ASSERT_EQ(image->rgba.size(), static_cast<size_t>(image->width) * image->height * 4) << "copy " << n;
        int w = 0, h = 0;
        Bytes expected = StbPixels(bytes, w, h);
        EXPECT_TRUE(image->rgba == expected) << "copy " << n;
    });
    EXPECT_GT(declined, 400);
}
