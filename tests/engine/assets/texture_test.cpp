// Textures from image files: the size is read at load, the image decoded when the pixels are
// first asked for; a file whose header reads but whose image does not is named once and drawn
// transparent.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/texture.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

std::vector<std::uint8_t> ReadFile(const char* relative) {
    std::ifstream in(std::string(SR_TEST_DATA_DIR) + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TextureTest, TheImageIsDecodedWhenItsPixelsAreFirstAskedFor) {
    const std::vector<std::uint8_t> png = ReadFile("assets/TestPackage/Icons/coin.png");
    ASSERT_FALSE(png.empty());
    std::shared_ptr<Texture> tex = Texture::Decode(png.data(), png.size());
    EXPECT_EQ(tex->Width(), 16);
    EXPECT_EQ(tex->Height(), 16);
    EXPECT_FALSE(tex->HasPixels());

    const std::vector<std::uint8_t>& px = tex->Pixels();
    EXPECT_TRUE(tex->HasPixels());
    ASSERT_EQ(px.size(), 16u * 16u * 4u);
    bool anyOpaque = false;
    for (size_t i = 3; i < px.size(); i += 4) {
        anyOpaque = anyOpaque || px[i] == 255;
    }
    EXPECT_TRUE(anyOpaque) << "the coin decoded to nothing";
    EXPECT_EQ(&tex->Pixels(), &px); // decoded once
}

TEST(TextureTest, AnImageThatDoesNotDecodeIsNamedOnceAndDrawnTransparent) {
    LogCapture log;
    std::vector<std::uint8_t> png = ReadFile("assets/TestPackage/Icons/coin.png");
    ASSERT_GT(png.size(), 100u);
    for (size_t i = 41; i < 89; ++i) { // the compressed image, after the header chunk
        png[i] ^= 0xA5;
    }
    std::shared_ptr<Texture> tex = Texture::Decode(png.data(), png.size());
    tex->SetName("coin");
    EXPECT_EQ(tex->Width(), 16);
    EXPECT_EQ(tex->Pixels(), std::vector<std::uint8_t>(16u * 16u * 4u, 0));
    EXPECT_EQ(tex->GetPixel(3, 3).a, 0.0f);
    EXPECT_EQ(log.CountContaining("Texture coin: image does not decode ("), 1) << log.Text();

    // Bytes that are no image at all still fail at load.
    const std::vector<std::uint8_t> junk{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_THROW(Texture::Decode(junk.data(), junk.size()), std::runtime_error);
}

} // namespace
