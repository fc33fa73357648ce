/*
 * Draws a sprite as a filled polygon, a nine-part sliced grid or a single quad. Each shape is
 * described in unit-square positions, which Draw maps through one helper to world points and
 * through another to the sprite's part of the texture. Without a sprite the same shapes are drawn
 * with a null texture and the draw colour alone.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/assets/sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

namespace {
// The sprite's part of its texture in texture coordinates (origin bottom-left).
Rect UvRectOf(const Sprite* s) {
    // Covers the full texture range when there is no usable texture, which also avoids dividing by
    // a zero size.
    if (!s || !s->GetTexture() || s->GetTexture()->Width() <= 0 || s->GetTexture()->Height() <= 0) {
        return Rect(0, 0, 1, 1);
    }
    float w = static_cast<float>(s->GetTexture()->Width());
    float h = static_cast<float>(s->GetTexture()->Height());
    Rect r = s->GetRect();
    return Rect(r.x / w, r.y / h, r.width / w, r.height / h);
}
} // namespace

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    RectTransform* rt = GetRectTransform();
    if (!rt || !sprite) {
        return;
    }
    // A canvas has 100 units per sprite unit: a 200 x 100 pixel sprite at 50 pixels per unit gets
    // k = 2 and a size of 400 x 200.
    float k = 100.0f / std::max(sprite->PixelsPerUnit(), 1e-6f);
    rt->SetSizeDelta(sprite->GetRect().Size() * k);
}

void Image::Draw(UiDrawList& list) const {
    RectTransform* rt = GetRectTransform();
    if (!rt) {
        return;
    }
    Rect r = rt->GetRect();
    Rect uv = UvRectOf(sprite.get());
    std::shared_ptr<Texture> tex = sprite ? sprite->GetTexture() : nullptr;
    Color c = DrawColor();
    // A point of the local rectangle and its texture coordinate, from a unit-square position.
    auto world = [&](float ux, float uy) {
        return Vec2(rt->TransformPoint(Vec3(r.x + ux * r.width, r.y + uy * r.height, 0)));
    };
    auto texel = [&](float ux, float uy) { return Vec2(uv.x + ux * uv.width, uv.y + uy * uv.height); };

    if (type == ImageType::Filled) {
        std::vector<Vec2> poly = FillPolygon(fillMethod, fillOrigin, fillAmount_, fillClockwise);
        std::vector<UiVertex> fan;
        for (Vec2 p : poly) {
            // The same point drives position and texture coordinate, so a partial fill cuts the
            // picture off rather than squeezing it.
            fan.push_back(UiVertex{world(p.x, p.y), texel(p.x, p.y), c});
        }
        list.AddFan(fan, tex);
        return;
    }
    // An element without a sprite or without area falls through to the plain quad, since the steps
    // below divide by its width and height.
    if (type == ImageType::Sliced && sprite && r.width > 0 && r.height > 0) {
        // Borders in canvas units (100 per sprite unit), shrunk evenly when the element is smaller.
        Vec4 b = sprite->Border() * (100.0f / std::max(sprite->PixelsPerUnit(), 1e-6f));
        // Borders of 30 on both sides of a 40 wide element give 40 / 60, so each shrinks to 20 and
        // they meet without overlapping. The cap at 1 keeps borders from growing on larger
        // elements.
        float sx = std::min(1.0f, r.width / std::max(b.x + b.z, 1e-6f));
        float sy = std::min(1.0f, r.height / std::max(b.y + b.w, 1e-6f));
        Rect sr = sprite->GetRect();
        float xs[4] = {0, b.x * sx / r.width, 1 - b.z * sx / r.width, 1};
        float ys[4] = {0, b.y * sy / r.height, 1 - b.w * sy / r.height, 1};
        // Texture cuts use the unshrunk border in sprite pixels, so a shrunk corner still shows
        // its whole picture. For a border of 30 at 100 pixels per unit, a 100 pixel wide sprite is
        // cut at 0.3 and 0.7, while a 200 wide element is cut at 0.15 and 0.85: only the middle
        // stretches.
        float us[4] = {0, sprite->Border().x / sr.width, 1 - sprite->Border().z / sr.width, 1};
        float vs[4] = {0, sprite->Border().y / sr.height, 1 - sprite->Border().w / sr.height, 1};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fillCenter) {
                    continue;
                }
                Vec2 corners[4] = {world(xs[i], ys[j]), world(xs[i], ys[j + 1]), world(xs[i + 1], ys[j + 1]),
                                   world(xs[i + 1], ys[j])};
                Vec2 uvs[4] = {texel(us[i], vs[j]), texel(us[i], vs[j + 1]), texel(us[i + 1], vs[j + 1]),
                               texel(us[i + 1], vs[j])};
                list.AddQuad(corners, uvs, c, tex);
            }
        }
        return;
    }
    Vec2 corners[4] = {world(0, 0), world(0, 1), world(1, 1), world(1, 0)};
    // Must list the corners in the same order as the positions above, or the picture would be
    // turned or mirrored.
    Vec2 uvs[4] = {texel(0, 0), texel(0, 1), texel(1, 1), texel(1, 0)};
    list.AddQuad(corners, uvs, c, tex);
}

void Image::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    Field(v, "sprite", sprite);
    Field(v, "type", type);
    Field(v, "fillMethod", fillMethod);
    Field(v, "fillOrigin", fillOrigin);
    Field(v, "fillClockwise", fillClockwise);
    Field(v, "fillCenter", fillCenter);
    Field(v, "fillAmount", fillAmount_);
    // Field works on the member directly and bypasses SetFillAmount, so the range is enforced
    // again here.
    fillAmount_ = std::clamp(fillAmount_, 0.0f, 1.0f);
}

} // namespace engine
