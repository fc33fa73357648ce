/*
 * Shows a text in a bubble sized by an estimate of the text's width, then plays a rise and two
 * fades as one sequence. The end of the sequence sets isCompleted, which PlayAnim receives as a
 * test, and OnAnimCompleted returns the word to its controller. Since words are reused, each
 * showing first restores the flag and the colours that the last one changed.
 */
#include "framework/ui/text_word.h"

#include "engine/core/game_object.h"
#include "engine/core/utf8.h"
#include "engine/tween/tweens.h"
#include "engine/tween/value_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/ui/word_controller.h"

namespace TorvaneFramework::Runtime::UI {

void TextWord::Show(engine::Vec3 startPos, bool isUIPos, const std::string& path, const std::string&) {
    Place(startPos, isUIPos, path);
}

void TextWord::OnAnimCompleted() {
    Word::OnAnimCompleted();
    if (!isOnDestroy && controller) {
        controller->Recycle(this);
    }
}

void TextWord::VisitFields(engine::FieldVisitor& v) {
    Word::VisitFields(v);
    engine::Field(v, "txt", txt);
}

// Three ASCII letters are 3 bytes and 3 chars, giving 3. Two three-byte characters are 6 bytes and
// 2 chars; 6 exceeds 4, so the result is 6 - 2 = 4. One letter plus one three-byte character is 4
// bytes and 2 chars, which is not above the limit, so all 4 bytes count.
int TextWord_Upward::WidthUnits(const std::string& content) {
    int chars = 0;
    for (std::uint32_t cp : engine::DecodeUtf8(content)) {
        chars += cp >= 0x10000 ? 2 : 1; // UTF-16 code units
    }
    const int bytes = static_cast<int>(content.size());
    return bytes > 2 * chars ? bytes - bytes / 3 : bytes;
}

// Works on decoded code points, so a blank of several bytes counts once. Show adds this to
// WidthUnits, which has already counted the blanks, so they get extra room.
int TextWord_Upward::Blanks(const std::string& content) {
    int n = 0;
    for (std::uint32_t cp : engine::DecodeUtf8(content)) {
        bool blank = cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
                     (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
                     cp == 0x3000;
        n += blank ? 1 : 0;
    }
    return n;
}

void TextWord_Upward::Show(engine::Vec3 startPos, bool isUIPos, const std::string& path, const std::string& content) {
    isCompleted = false;
    TextWord::Show(startPos, isUIPos, path, content);
    engine::Image* bubble = bg.Get();
    engine::Text* label = txt.Get();
    if (!bubble || !label) {
        engine::Log::Error("TextWord_Upward {0}: bg or txt is not set", gameObject()->Name());
        // Marked complete at once so that a word without its parts still finishes.
        isCompleted = true;
        PlayAnim(0, [this] { return isCompleted; });
        return;
    }
    // The template's colours, taken once, come back on every showing (the fade changes them).
    if (!bgOriginColor) {
        bgOriginColor = bubble->GetColor();
        txOrigintColor = label->GetColor();
    }
    bubble->SetColor(*bgOriginColor);
    label->SetColor(*txOrigintColor);

    auto* bubbleRect = bubble->GetRectTransform();
    bubbleRect->SetAnchoredPosition(engine::Vec2(startPos.x, startPos.y));
    // Read anew on each showing, but only the height is used again, so the width left by the
    // previous text does no harm.
    bgOriginSize = bubbleRect->SizeDelta();
    auto* labelRect = label->GetRectTransform();
    // Holds the label's font size plus its rect width, the fixed part of the bubble's width. With
    // 30 + 10 = 40 and 20 per unit, "a b" has 3 units and 1 blank, giving 40 + 20 * 4 = 120.
    fontSize = label->fontSize + static_cast<int>(labelRect ? labelRect->Size().x : 0.0f);
    const float width = static_cast<float>(fontSize + singleCharWidth * (WidthUnits(content) + Blanks(content)));
    bubbleRect->SetSizeDelta(engine::Vec2(width, bgOriginSize.y));
    label->SetText(content);

    const engine::Vec2 to(originPos.x, originPos.y + upwardValue);
    const engine::Color clear{1, 1, 1, 0};
    sequence = engine::Tweens::CreateSequence();
    // The steps run in turn: with the default times the bubble rises for 1 s, fades for 0.3 s, and
    // only then does the label fade for 0.3 s, about 1.6 s in all.
    sequence.Append(engine::DoVector2(
        bubbleRect, [bubbleRect] { return bubbleRect->AnchoredPosition(); },
        [bubbleRect](engine::Vec2 p) { bubbleRect->SetAnchoredPosition(p); }, to, upwardTime));
    sequence.Append(engine::DoColor(
        bubble, [bubble] { return bubble->GetColor(); }, [bubble](engine::Color c) { bubble->SetColor(c); }, clear,
        fadeOutTime));
    sequence.Append(engine::DoColor(
        label, [label] { return label->GetColor(); }, [label](engine::Color c) { label->SetColor(c); }, clear,
        fadeOutTime));
    sequence.SetLink(this).OnComplete([this] {
        isCompleted = true;
        sequence.Kill();
    });
    PlayAnim(0, [this] { return isCompleted; });
}

void TextWord_Upward::VisitFields(engine::FieldVisitor& v) {
    TextWord::VisitFields(v);
    engine::Field(v, "bg", bg);
    engine::Field(v, "upwardValue", upwardValue);
    engine::Field(v, "upwardTime", upwardTime);
    engine::Field(v, "fadeOutTime", fadeOutTime);
    engine::Field(v, "singleCharWidth", singleCharWidth);
}

} // namespace TorvaneFramework::Runtime::UI
