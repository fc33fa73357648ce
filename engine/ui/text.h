#pragma once
/// `Text`: a label. The text is laid out in the element's rectangle with the UI font (DejaVu
/// Sans; bold for `<b>`), its size, colour and alignment, the rich-text tags and line breaks;
/// best fit is off (the size is never changed to fit).

#include <memory>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Font;

class Text : public Graphic {
    ENGINE_COMPONENT(Text)

    Text();
    const std::string& GetText() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    int fontSize = 32;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// The whole label in the bold face (as if wrapped in `<b>`), whatever text is set.
    bool bold = false;
    bool richText = true;
    bool wrap = true;
    float lineSpacing = 1.0f;
    std::shared_ptr<Font> font;

    /// The layout in the current rectangle (local coordinates).
    TextLayoutResult Layout() const;
    /// Width the text would take on one line.
    float PreferredWidth() const;

    void Draw(UiDrawList& list) const override;
    void VisitFields(FieldVisitor& v) override;

private:
    TextSettings Settings() const;
    std::string text_;
};

} // namespace engine
