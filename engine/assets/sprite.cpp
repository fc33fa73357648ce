/*
 * Builds sprites from a texture and a rect, either singly or as the named regions of an atlas. The
 * fields are read first; FillDefaults and Build then work from what was read.
 */
#include "engine/assets/sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit,
                                       Vec4 border) {
    auto s = std::make_shared<Sprite>();
    // The sprite takes the texture's name until the caller sets another; a null texture leaves it
    // unnamed.
    if (texture) {
        s->SetName(texture->Name());
    }
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit;
    s->border_ = border;
    return s;
}

void Sprite::VisitFields(FieldVisitor& v) {
    Field(v, "texture", texture_);
    Field(v, "rect", rect_);
    Field(v, "pivot", pivot_);
    Field(v, "border", border_);
    Field(v, "pixelsPerUnit", pixelsPerUnit_);
}

void Sprite::FillDefaults() {
    // Needs the texture, so it must run after the fields are read. Only a rect with both sides
    // zero is replaced, position included: a 256 x 128 texture gives (0, 0, 256, 128).
    if (texture_ && rect_.width == 0.0f && rect_.height == 0.0f) {
        rect_ = Rect{0.0f, 0.0f, static_cast<float>(texture_->Width()), static_cast<float>(texture_->Height())};
    }
}

void SpriteRegion::VisitFields(FieldVisitor& v) {
    Field(v, "name", name);
    Field(v, "rect", rect);
    Field(v, "pivot", pivot);
    Field(v, "border", border);
}

void SpriteAtlas::VisitFields(FieldVisitor& v) {
    Field(v, "texture", texture_);
    Field(v, "pixelsPerUnit", pixelsPerUnit_);
    Field(v, "sprites", regions_);
}

void SpriteAtlas::Build() {
    // Clearing first lets a repeated call replace the sprites instead of doubling them.
    sprites_.clear();
    for (const SpriteRegion& r : regions_) {
        auto s = Sprite::Create(texture_, r.rect, r.pivot, pixelsPerUnit_, r.border);
        s->SetName(r.name);
        sprites_.push_back(std::move(s));
    }
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    // With duplicate names, the first in file order wins.
    for (const auto& s : sprites_) {
        if (s->Name() == name) {
            return s;
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<Asset>> SpriteAtlas::SubAssets() const {
    std::vector<std::shared_ptr<Asset>> out(sprites_.begin(), sprites_.end());
    if (texture_) {
        out.push_back(texture_);
    }
    return out;
}

} // namespace engine
