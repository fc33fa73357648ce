#pragma once
/// Lays out a label's text in its rectangle: the rich-text tags `<color=#RRGGBB>` (or #RRGGBBAA),
/// `<b>` and `<size=N>` with their closing tags, explicit line breaks, word wrapping at the
/// rectangle's width, and the nine alignments. Positions are local to the rectangle (y up).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/math/types.h"

namespace engine {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
                  {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8});

namespace engine {

struct TextSettings {
    std::shared_ptr<Font> font;
    std::shared_ptr<Font> boldFont;
    float fontSize = 32.0f;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool wrap = true;
    float lineSpacing = 1.0f;
};

struct LaidOutGlyph {
    std::uint32_t codepoint;
    Rect box; // local to the rectangle
    Rect uv;
    Color color;
    bool bold;
};

struct TextLayoutResult {
    std::vector<LaidOutGlyph> glyphs;
    int lineCount = 0;
    /// Width of the widest line and height of all lines.
    Vec2 size{0};
};

/// Lays out `text` in `rect` (the label's local rectangle).
TextLayoutResult LayoutText(const std::string& text, const TextSettings& settings, const Rect& rect);

/// Text with the rich-text tags removed (what the label shows).
std::string StripRichText(const std::string& text);

} // namespace engine
