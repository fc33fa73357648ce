/*
 * Packs the label's fields into TextSettings, has LayoutText place the glyphs and adds one quad
 * per glyph to the draw list. No layout is cached: Layout, PreferredWidth and Draw each compute it
 * anew, so a changed text or field needs no invalidation.
 */
#include "engine/ui/text.h"

#include "engine/core/game_object.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

Text::Text() {
    raycastTarget = false;
}

TextSettings Text::Settings() const {
    TextSettings s;
    // An explicit font serves as both faces, so with one set neither `bold` nor a `<b>` tag
    // switches to another font.
    s.font = font ? font : (bold ? Font::DefaultBold() : Font::Default());
    s.boldFont = font ? font : Font::DefaultBold();
    s.fontSize = static_cast<float>(fontSize);
    s.color = DrawColor();
    s.alignment = alignment;
    s.richText = richText;
    s.wrap = wrap;
    s.lineSpacing = lineSpacing;
    return s;
}

TextLayoutResult Text::Layout() const {
    RectTransform* rt = GetRectTransform();
    return LayoutText(text_, Settings(), rt ? rt->GetRect() : Rect());
}

// The empty rectangle is enough because, without wrapping, it affects only glyph positions and not
// the measured size. Explicit line breaks still split the text, so this is the width of the widest
// line.
float Text::PreferredWidth() const {
    TextSettings s = Settings();
    s.wrap = false;
    return LayoutText(text_, s, Rect()).size.x;
}

void Text::Draw(UiDrawList& list) const {
    RectTransform* rt = GetRectTransform();
    if (!rt || text_.empty()) {
        return;
    }
    TextSettings s = Settings();
    TextLayoutResult r = LayoutText(text_, s, rt->GetRect());
    for (const LaidOutGlyph& g : r.glyphs) {
        // Must match the font choice inside LayoutText, since the glyph's uv refers to that font's
        // atlas.
        const Font& f = (g.bold && s.boldFont) ? *s.boldFont : *s.font;
        Vec2 corners[4] = {Vec2(rt->TransformPoint(Vec3(g.box.XMin(), g.box.YMin(), 0))),
                           Vec2(rt->TransformPoint(Vec3(g.box.XMin(), g.box.YMax(), 0))),
                           Vec2(rt->TransformPoint(Vec3(g.box.XMax(), g.box.YMax(), 0))),
                           Vec2(rt->TransformPoint(Vec3(g.box.XMax(), g.box.YMin(), 0)))};
        Vec2 uvs[4] = {{g.uv.XMin(), g.uv.YMin()},
                       {g.uv.XMin(), g.uv.YMax()},
                       {g.uv.XMax(), g.uv.YMax()},
                       {g.uv.XMax(), g.uv.YMin()}};
        list.AddQuad(corners, uvs, g.color, f.AtlasTexture(), true);
    }
}

void Text::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    Field(v, "text", text_);
    Field(v, "fontSize", fontSize);
    Field(v, "alignment", alignment);
    Field(v, "bold", bold);
    Field(v, "richText", richText);
    Field(v, "wrap", wrap);
    Field(v, "lineSpacing", lineSpacing);
}

} // namespace engine
