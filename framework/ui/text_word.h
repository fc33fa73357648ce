#pragma once
/// `TextWord`: a floating text label; and `TextWord_Upward`, a label in a bubble that rises and
/// fades.

#include <optional>
#include <string>

#include "engine/math/types.h"
#include "engine/tween/sequence.h"
#include "framework/ui/word.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace TorvaneFramework::Runtime::UI {

class TextWord : public Word {
    ENGINE_COMPONENT(TextWord)

    engine::Ref<engine::Text> txt;

    using UI::Show;
    /// Places the word (the text itself is set by the subclasses).
    virtual void Show(engine::Vec3 startPos, bool isUIPos, const std::string& path, const std::string& content);
    /// The base, then back to the pool.
    void OnAnimCompleted() override;
    void VisitFields(engine::FieldVisitor& v) override;
};

class TextWord_Upward : public TextWord {
    ENGINE_COMPONENT(TextWord_Upward)

    /// The bubble behind the text.
    engine::Ref<engine::Image> bg;
    /// Rise distance (canvas units), rise and fade durations (seconds).
    float upwardValue = 100.0f;
    float upwardTime = 1.0f;
    float fadeOutTime = 0.3f;
    /// Width of one character unit (canvas units).
    int singleCharWidth = 20;
    engine::Vec2 bgOriginSize{0.0f};
    int fontSize = 0;
    std::optional<engine::Color> bgOriginColor;
    std::optional<engine::Color> txOrigintColor;
    bool isCompleted = false;
    engine::Sequence sequence;

    using TextWord::Show;
    /// Sizes the bubble to `content`, then rises by `upwardValue` and fades out; the word
    /// completes when the sequence ends.
    void Show(engine::Vec3 startPos, bool isUIPos, const std::string& path, const std::string& content) override;
    void VisitFields(engine::FieldVisitor& v) override;

    /// Width units of a text: one per byte, except that text whose UTF-8 bytes are more than
    /// twice its UTF-16 length counts bytes - bytes / 3 (three-byte characters count about two).
    static int WidthUnits(const std::string& content);
    /// Blank characters in a text.
    static int Blanks(const std::string& content);
};

} // namespace TorvaneFramework::Runtime::UI
