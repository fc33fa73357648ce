#pragma once
/// `Sprite`: a rectangle of a texture drawn as a 2D image, with a pivot, a border for sliced
/// (nine-patch) drawing and a pixels-per-unit scale. Files: `.sprite` (one sprite, JSON fields),
/// `.atlas` (a texture cut into named sprites), or a `.png` asked for as a sprite (the whole image).

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/sub_assets.h"
#include "engine/assets/texture.h"
#include "engine/core/fields.h"

namespace engine {

class Sprite : public Asset, public Serializable {
public:
    /// A sprite over `rect` (pixels, origin at the texture's bottom left) of `texture`, with
    /// `pivot` as a fraction of the rect ((0.5, 0.5) is the centre), `pixelsPerUnit` pixels per
    /// world unit and `border` (left, bottom, right, top, in pixels) for sliced drawing.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot,
                                          float pixelsPerUnit = 100.0f, Vec4 border = Vec4(0.0f));

    /// The texture, the rect in pixels, the pivot as a fraction of the rect, the border in pixels
    /// (left, bottom, right, top) and the pixels per world unit.
    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    Rect GetRect() const { return rect_; }
    Vec2 Pivot() const { return pivot_; }
    Vec4 Border() const { return border_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }

    /// Fields of a `.sprite` file: texture, rect, pivot, border, pixelsPerUnit.
    void VisitFields(FieldVisitor& v) override;
    /// Gives a rect of zero size the whole texture (files may leave the rect out).
    void FillDefaults();

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_{0.0f, 0.0f, 0.0f, 0.0f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec4 border_{0.0f};
    float pixelsPerUnit_ = 100.0f;
};

/// One named region of an atlas file.
struct SpriteRegion : Serializable {
    std::string name;
    Rect rect{0.0f, 0.0f, 0.0f, 0.0f};
    Vec2 pivot{0.5f, 0.5f};
    Vec4 border{0.0f};
    void VisitFields(FieldVisitor& v) override;
};

/// A texture cut into named sprites; its sub-assets are the sprites (in file order) and the texture.
class SpriteAtlas : public Asset, public Serializable, public SubAssetSource {
public:
    /// Fields of an `.atlas` file: texture, pixelsPerUnit, sprites (regions).
    void VisitFields(FieldVisitor& v) override;
    /// Makes the sprites from the regions (after the fields are read).
    void Build();

    /// The texture the sprites cut.
    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    /// The sprites in file order.
    const std::vector<std::shared_ptr<Sprite>>& Sprites() const { return sprites_; }
    /// The sprite named `name`, or null.
    std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
    /// The sprites, then the texture.
    std::vector<std::shared_ptr<Asset>> SubAssets() const override;

private:
    std::shared_ptr<Texture> texture_;
    float pixelsPerUnit_ = 100.0f;
    std::vector<SpriteRegion> regions_;
    std::vector<std::shared_ptr<Sprite>> sprites_;
};

} // namespace engine
