/*
 * Turns marked-up text into positioned glyphs in two stages. Parse yields one Run per character
 * with its style resolved; LayoutText then cuts the runs into lines, measures them and places the
 * glyphs from the top line down. Lines hold indices into the run array, which therefore must not
 * change after parsing. StripRichText shares Parse, so it removes the same tags that the layout
 * understands.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/utf8.h"
#include "engine/ui/font.h"

namespace engine {

namespace {

struct Run {
    std::uint32_t cp;
    Color color;
    float size;
    bool bold;
};

// Reads two digits per channel: "FF8000" gives 255, 128, 0, with alpha left at 255. `out` is
// written only on success, and a failure makes the caller show the tag as text.
bool ParseColor(std::string_view hex, Color& out) {
    if (hex.size() != 6 && hex.size() != 8) {
        return false;
    }
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        char buf[3] = {hex[i * 2], hex[i * 2 + 1], 0};
        char* end = nullptr;
        v[i] = static_cast<unsigned>(std::strtoul(buf, &end, 16));
        if (*end != 0) {
            return false;
        }
    }
    out = Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
    return true;
}

// Splits the text into characters with their style; tags that are not understood stay as text.
std::vector<Run> Parse(const std::string& text, const TextSettings& s) {
    std::vector<Run> runs;
    // The label's own style sits at the bottom of each stack and is never popped, so back() is
    // valid throughout. A closing tag without an opening one fails its size check and stays as
    // text. Bold needs only a counter, so nested `<b>` tags need as many closings.
    std::vector<Color> colors{s.color};
    std::vector<float> sizes{s.fontSize};
    int bold = 0;
    size_t i = 0;
    auto emit = [&](size_t from, size_t to) {
        for (std::uint32_t cp : DecodeUtf8(std::string_view(text).substr(from, to - from))) {
            runs.push_back(Run{cp, colors.back(), sizes.back(), bold > 0});
        }
    };
    while (i < text.size()) {
        size_t lt = s.richText ? text.find('<', i) : std::string::npos;
        if (lt == std::string::npos) {
            emit(i, text.size());
            break;
        }
        emit(i, lt);
        size_t gt = text.find('>', lt);
        if (gt == std::string::npos) {
            // With no '>' left, no later tag can be complete either, so the rest is plain text.
            emit(lt, text.size());
            break;
        }
        std::string_view tag(text.data() + lt + 1, gt - lt - 1);
        bool known = true;
        Color c;
        if (tag.rfind("color=#", 0) == 0 && ParseColor(tag.substr(7), c)) {
            colors.push_back(c);
        } else if (tag == "/color" && colors.size() > 1) {
            colors.pop_back();
        } else if (tag == "b") {
            ++bold;
        } else if (tag == "/b" && bold > 0) {
            --bold;
        } else if (tag.rfind("size=", 0) == 0 && tag.size() > 5) {
            sizes.push_back(std::strtof(std::string(tag.substr(5)).c_str(), nullptr));
        } else if (tag == "/size" && sizes.size() > 1) {
            sizes.pop_back();
        } else {
            known = false;
        }
        if (known) {
            i = gt + 1;
        } else {
            // Emits only the '<' and resumes right after it, so a real tag inside the rejected
            // span is still found: in "a < b<b>x" the first span is " b<b", yet the `<b>` after it
            // takes effect.
            emit(lt, lt + 1);
            i = lt + 1;
        }
    }
    return runs;
}

struct Line {
    size_t begin, end; // runs
    float width = 0.0f;
    float height = 0.0f;
    float ascent = 0.0f;
};

} // namespace

std::string StripRichText(const std::string& text) {
    TextSettings s;
    std::string out;
    for (const Run& r : Parse(text, s)) {
        AppendUtf8(out, r.cp);
    }
    return out;
}

TextLayoutResult LayoutText(const std::string& text, const TextSettings& s, const Rect& rect) {
    TextLayoutResult result;
    if (!s.font) {
        return result;
    }
    std::vector<Run> runs = Parse(text, s);
    auto fontOf = [&](const Run& r) -> const Font& { return (r.bold && s.boldFont) ? *s.boldFont : *s.font; };
    // Kerning is added to the left character, except before a line break. Measuring and placing
    // both use this function, which keeps the glyphs consistent with the line widths.
    auto advance = [&](size_t i) {
        const Run& r = runs[i];
        float a = fontOf(r).Glyph(r.cp, r.size).advance;
        if (i + 1 < runs.size() && runs[i + 1].cp != '\n') {
            a += fontOf(r).Kerning(r.cp, runs[i + 1].cp, r.size);
        }
        return a;
    };

    // Break into lines: at '\n', and (when wrapping) before the word that would cross the width.
    std::vector<Line> lines;
    Line cur{0, 0};
    float x = 0.0f;
    // SIZE_MAX means the current line has no space to break at yet.
    size_t lastSpace = SIZE_MAX;
    float widthAtSpace = 0.0f;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].cp == '\n') {
            cur.end = i;
            cur.width = x;
            lines.push_back(cur);
            cur = Line{i + 1, i + 1};
            x = 0.0f;
            lastSpace = SIZE_MAX;
            continue;
        }
        float a = advance(i);
        // The check on x keeps a character wider than the rectangle from leaving an empty line
        // before it. Spaces never trigger a wrap and may hang past the edge. With width 100 and
        // advances of 10, "hello world" overflows at 'd': the first line becomes "hello", 50 wide,
        // and "worl" is carried over with x = 40.
        if (s.wrap && x + a > rect.width && x > 0.0f && runs[i].cp != ' ') {
            if (lastSpace != SIZE_MAX && lastSpace >= cur.begin) {
                cur.end = lastSpace;
                cur.width = widthAtSpace;
                lines.push_back(cur);
                // Starts after the space, which then belongs to neither line.
                cur = Line{lastSpace + 1, lastSpace + 1};
                x = 0.0f;
                for (size_t k = cur.begin; k < i; ++k) {
                    x += advance(k);
                }
            } else {
                // No space on this line, so the word itself is split before this character.
                cur.end = i;
                cur.width = x;
                lines.push_back(cur);
                cur = Line{i, i};
                x = 0.0f;
            }
            // The break used the latest space, so the characters carried over contain none.
            lastSpace = SIZE_MAX;
        }
        if (runs[i].cp == ' ') {
            lastSpace = i;
            widthAtSpace = x;
        }
        x += a;
    }
    // The last line is added even when empty: an empty text has one line, and a trailing '\n' adds
    // one more.
    cur.end = runs.size();
    cur.width = x;
    lines.push_back(cur);

    float total = 0.0f;
    for (Line& l : lines) {
        // Starting from the label's size gives empty lines a height and lets tags only enlarge a
        // line, not shrink it.
        float size = s.fontSize;
        for (size_t k = l.begin; k < l.end; ++k) {
            size = std::max(size, runs[k].size);
        }
        l.height = s.font->LineHeight(size) * s.lineSpacing;
        l.ascent = s.font->Ascent(size);
        total += l.height;
        result.size.x = std::max(result.size.x, l.width);
    }
    result.size.y = total;
    result.lineCount = static_cast<int>(lines.size());

    // Relies on the order of TextAnchor, three columns per row: LowerCenter is 7, so column 1 and
    // row 2.
    int col = static_cast<int>(s.alignment) % 3;
    int row = static_cast<int>(s.alignment) / 3;
    // y points up, so this is the upper edge of the text block: a 60 high block centred on 0
    // starts at 30.
    float top = row == 0 ? rect.YMax() : row == 1 ? rect.Center().y + total * 0.5f : rect.YMin() + total;
    float y = top;
    for (const Line& l : lines) {
        float baseline = y - l.ascent;
        float lx = col == 0 ? rect.XMin() : col == 1 ? rect.Center().x - l.width * 0.5f : rect.XMax() - l.width;
        for (size_t k = l.begin; k < l.end; ++k) {
            const Run& r = runs[k];
            GlyphMetrics g = fontOf(r).Glyph(r.cp, r.size);
            // Invisible glyphs produce no box but still advance the pen below.
            if (g.visible) {
                Rect box(lx + g.box.x, baseline + g.box.y, g.box.width, g.box.height);
                result.glyphs.push_back(LaidOutGlyph{r.cp, box, g.uv, r.color, r.bold});
            }
            lx += advance(k);
        }
        y -= l.height;
    }
    return result;
}

} // namespace engine
