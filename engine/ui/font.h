#pragma once
/// `Font`: a TrueType font baked into a glyph atlas (printable ASCII and Latin-1) through
/// stb_truetype. Glyph metrics scale from the baked size to any requested size; the atlas is a
/// single-channel coverage bitmap (see `AtlasPixels`).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/math/types.h"

namespace engine {

class Texture;

/// One glyph at a given size: its bitmap box relative to the pen (y up, baseline at 0), advance,
/// and place in the atlas (normalised, origin at the atlas's bottom-left).
struct GlyphMetrics {
    Rect box;
    float advance = 0.0f;
    Rect uv;
    bool visible = false;
};

class Font : public Asset {
public:
    /// Loads and bakes a font file; null (with an error line naming the file) when it cannot.
    static std::shared_ptr<Font> Load(const std::string& path);
    /// The UI font (DejaVu Sans), loaded once.
    static std::shared_ptr<Font> Default();
    /// Its bold face (DejaVu Sans Bold); the regular face when that is missing.
    static std::shared_ptr<Font> DefaultBold();

    GlyphMetrics Glyph(std::uint32_t codepoint, float size) const;
    float Kerning(std::uint32_t a, std::uint32_t b, float size) const;
    float Ascent(float size) const { return ascent_ * size; }
    float Descent(float size) const { return descent_ * size; }
    /// Distance between baselines of two lines at line spacing 1.
    float LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size; }

    int AtlasWidth() const { return atlasW_; }
    int AtlasHeight() const { return atlasH_; }
    /// Coverage bytes, one per texel, rows from the top.
    const std::vector<std::uint8_t>& AtlasPixels() const { return *atlas_; }
    /// The atlas as a texture (white, with the coverage in alpha), made on first use.
    std::shared_ptr<Texture> AtlasTexture() const;

    ~Font() override;

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<const std::vector<std::uint8_t>> atlas_ = std::make_shared<const std::vector<std::uint8_t>>();
    int atlasW_ = 0;
    int atlasH_ = 0;
    float ascent_ = 0.0f; // per pixel of size
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
    mutable std::shared_ptr<Texture> texture_;
};

} // namespace engine
