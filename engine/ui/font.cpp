#include "engine/ui/font.h"

#include <fstream>
#include <iterator>

#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "engine/assets/texture.h"
#include "engine/core/log.h"

namespace engine {

namespace {
constexpr float kBakeSize = 48.0f;
constexpr int kAtlasSize = 1024;
// Printable ASCII and Latin-1, the characters the game's texts use.
constexpr int kRanges[][2] = {{32, 95}, {160, 96}};
} // namespace

struct Font::Impl {
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    float scale = 1.0f; // font units -> baked pixels
    std::vector<stbtt_packedchar> chars[2];
};

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("font: cannot open {0}", path);
        return nullptr;
    }
    auto font = std::shared_ptr<Font>(new Font());
    font->impl_ = std::make_unique<Impl>();
    Impl& im = *font->impl_;
    // Read at its size: grown a character at a time, the buffer would keep up to twice the file.
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    im.ttf.resize(length > 0 ? static_cast<size_t>(length) : 0);
    in.read(reinterpret_cast<char*>(im.ttf.data()), static_cast<std::streamsize>(im.ttf.size()));
    if (!in) {
        im.ttf.clear();
    }
    if (im.ttf.empty() || !stbtt_InitFont(&im.info, im.ttf.data(), stbtt_GetFontOffsetForIndex(im.ttf.data(), 0))) {
        Log::Error("font: {0} is not a TrueType font", path);
        return nullptr;
    }
    im.scale = stbtt_ScaleForPixelHeight(&im.info, kBakeSize);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&im.info, &asc, &desc, &gap);
    font->ascent_ = asc * im.scale / kBakeSize;
    font->descent_ = desc * im.scale / kBakeSize;
    font->lineGap_ = gap * im.scale / kBakeSize;

    font->atlasW_ = kAtlasSize;
    font->atlasH_ = kAtlasSize / 2;
    auto atlas = std::make_shared<std::vector<std::uint8_t>>(static_cast<size_t>(font->atlasW_) * font->atlasH_, 0);
    font->atlas_ = atlas;
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, atlas->data(), font->atlasW_, font->atlasH_, 0, 1, nullptr)) {
        Log::Error("font: cannot pack {0}", path);
        return nullptr;
    }
    // 2x2 oversampling keeps small text crisp after scaling down.
    stbtt_PackSetOversampling(&pc, 2, 2);
    for (int r = 0; r < 2; ++r) {
        im.chars[r].resize(static_cast<size_t>(kRanges[r][1]));
        stbtt_PackFontRange(&pc, im.ttf.data(), 0, kBakeSize, kRanges[r][0], kRanges[r][1], im.chars[r].data());
    }
    stbtt_PackEnd(&pc);
    font->SetLocation(path);
    font->SetName(path.substr(path.find_last_of('/') + 1));
    return font;
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> f = Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return f;
}

std::shared_ptr<Font> Font::DefaultBold() {
    static std::shared_ptr<Font> f = [] {
        auto b = Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
        return b ? b : Default();
    }();
    return f;
}

GlyphMetrics Font::Glyph(std::uint32_t cp, float size) const {
    const stbtt_packedchar* pc = nullptr;
    for (int r = 0; r < 2 && !pc; ++r) {
        if (cp >= static_cast<std::uint32_t>(kRanges[r][0]) &&
            cp < static_cast<std::uint32_t>(kRanges[r][0] + kRanges[r][1])) {
            pc = &impl_->chars[r][cp - static_cast<std::uint32_t>(kRanges[r][0])];
        }
    }
    if (!pc) {
        // Characters outside the baked ranges show as a question mark.
        pc = &impl_->chars[0]['?' - 32];
    }
    float k = size / kBakeSize;
    GlyphMetrics g;
    g.advance = pc->xadvance * k;
    // Packed offsets are y-down from the baseline; the UI is y-up.
    g.box = Rect::MinMax(pc->xoff * k, -pc->yoff2 * k, pc->xoff2 * k, -pc->yoff * k);
    float w = static_cast<float>(atlasW_);
    float h = static_cast<float>(atlasH_);
    g.uv = Rect::MinMax(pc->x0 / w, 1.0f - pc->y1 / h, pc->x1 / w, 1.0f - pc->y0 / h);
    g.visible = pc->x1 > pc->x0 && pc->y1 > pc->y0 && cp != 0x20 && cp != 0xA0;
    return g;
}

float Font::Kerning(std::uint32_t a, std::uint32_t b, float size) const {
    int adv = stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b));
    return adv * impl_->scale * size / kBakeSize;
}

std::shared_ptr<Texture> Font::AtlasTexture() const {
    if (!texture_) {
        // The RGBA texture is four times the coverage bitmap, and a run that draws nothing never
        // needs it: it is made from the coverage (shared with the texture) when it is first drawn.
        texture_ = std::make_shared<Texture>(atlasW_, atlasH_, [coverage = atlas_]() {
            std::vector<std::uint8_t> rgba(coverage->size() * 4, 255);
            for (size_t i = 0; i < coverage->size(); ++i) {
                rgba[i * 4 + 3] = (*coverage)[i];
            }
            return rgba;
        });
    }
    return texture_;
}

} // namespace engine
