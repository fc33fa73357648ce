// The floating words and the icon flight, made from the game's own word templates in the built-in
// resources: what they show, how long they play, and how the pools hand finished words out again.

#include <algorithm>
#include <set>

#include "engine/assets/asset_paths.h"
#include "engine/assets/resources.h"
#include "engine/assets/sprite.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/ui/flutter_image.h"
#include "framework/ui/ui_controller.h"
#include "framework/ui/word_controller.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace TorvaneFramework::Runtime::UI;

namespace {

class WordsTest : public testing_support::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::AssetPaths::SetAssetsRoot(SR_GAME_ASSETS_DIR);
        engine::Resources::Reset();
        auto* ui = Create("UIController")->AddComponent<UIController>();
        ui->canvas_popup = canvas;
    }
    void TearDown() override { engine::Resources::Reset(); }

    static WordController& Words() { return WordController::Instance(); }
    PictureWord* Damage(int value) {
        return Words().GetPictureWord_AttackDamage(canvas->transform(), engine::Vec3(100, 200, 0), true, value);
    }
    static bool Playing(const Word* w) { return w->gameObject()->ActiveSelf(); }
    /// The digit each digit image of the word shows, in child order.
    static std::string DigitsShown(const PictureWord& w) {
        std::vector<std::pair<int, char>> digits;
        for (const auto& img : w.numbersCache) {
            const auto& numbers = w.numbers;
            auto it = std::find(numbers.begin(), numbers.end(), img->GetSprite());
            digits.emplace_back(img->transform()->GetSiblingIndex(),
                                it == numbers.end() ? '?' : static_cast<char>('0' + (it - numbers.begin())));
        }
        std::sort(digits.begin(), digits.end());
        std::string out;
        for (auto& d : digits) {
            out += d.second;
        }
        return out;
    }
};

} // namespace

// A damage number shows its digits' pictures most significant first, plays for about a second (its
// first digit's fade) and goes back to the pool; the next request re-uses that word, shows only the
// new number and again waits for its own fade.
TEST_F(WordsTest, ADamageNumberShowsItsDigitsAndIsReusedOnceItHasFaded) {
    PictureWord* word = Damage(1205);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(DigitsShown(*word), "1205");
    EXPECT_TRUE(Playing(word));
    const engine::Vec2 start = word->rectTransform->AnchoredPosition();
    StepSeconds(0.9f);
    EXPECT_TRUE(Playing(word)) << "still fading";
    EXPECT_NE(word->rectTransform->AnchoredPosition(), start) << "it has moved along its arc";
    StepSeconds(0.2f);
    EXPECT_FALSE(Playing(word)) << "finished about 1 s after the request";
    EXPECT_TRUE(word->numbersCache.empty());
    EXPECT_TRUE(log.Contains("OnAnimCompleted")) << log.Text();

    PictureWord* again = Damage(7);
    EXPECT_EQ(again, word) << "the finished word is handed out again";
    EXPECT_EQ(DigitsShown(*again), "7");
    EXPECT_EQ(again->numbersCache.front()->GetColor().a, 1.0f) << "a fresh, opaque number";
    StepSeconds(0.9f);
    EXPECT_TRUE(Playing(again)) << "it waits for its own fade";
    StepSeconds(0.2f);
    EXPECT_FALSE(Playing(again));
}

// Two damage numbers at once are two words; once both have finished, two more requests re-use both.
TEST_F(WordsTest, WordsStillPlayingAreNotHandedOut) {
    PictureWord* a = Damage(3);
    Step(5);
    PictureWord* b = Damage(4);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    StepSeconds(1.2f);
    ASSERT_FALSE(Playing(a) || Playing(b));
    std::set<PictureWord*> reused{Damage(5), Damage(6)};
    EXPECT_EQ(reused, (std::set<PictureWord*>{a, b}));
}

// The rising text's bubble is the label's font size plus its box width wide, plus one character
// width per unit and per blank; it rises by its upward distance, fades and goes back to the pool,
// and a re-used word has its template colours back.
TEST_F(WordsTest, ARisingTextSizesItsBubbleRisesAndFades) {
    struct Case {
        const char* content;
        int units;                                                                   // width units plus blanks
    } cases[] = {{"Hi there", 9}, {"Perfect!", 8}, {"\xE4\xBD\xA0\xE5\xA5\xBD", 4}}; // the last: two CJK signs
    TextWord* first = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        auto* word = dynamic_cast<TextWord_Upward*>(Words().GetTextWord_Upward(c.content));
        ASSERT_NE(word, nullptr);
        first = first ? first : word;
        EXPECT_EQ(word, first) << "one word, re-used after each finish";
        engine::Text* label = word->txt.Get();
        engine::RectTransform* bubble = word->bg->GetRectTransform();
        EXPECT_EQ(label->GetText(), c.content);
        EXPECT_EQ(label->GetColor().a, 1.0f);
        const int fontSize = label->fontSize + static_cast<int>(label->GetRectTransform()->Size().x);
        EXPECT_EQ(word->fontSize, fontSize);
        EXPECT_FLOAT_EQ(bubble->SizeDelta().x, static_cast<float>(fontSize + c.units * word->singleCharWidth));
        EXPECT_FLOAT_EQ(bubble->SizeDelta().y, word->bgOriginSize.y);

        StepSeconds(word->upwardTime + 0.05f);
        EXPECT_NEAR(bubble->AnchoredPosition().y, word->upwardValue, 1.0f) << "risen from the centre";
        EXPECT_TRUE(Playing(word));
        StepSeconds(2 * word->fadeOutTime + 0.1f);
        EXPECT_FALSE(Playing(word)) << "bubble and text faded, the word finished";
        EXPECT_EQ(label->GetColor().a, 0.0f);
    }
}

// Three icons with the default timing: launched 300 ms apart, each 0.5 s in flight; the flight
// reports completion 900 ms after the start, while the last icon is still on its way.
TEST_F(WordsTest, AnIconFlightLaunchesItsIconsInTurn) {
    auto sprite = engine::Resources::Load<engine::Sprite>("Sprite/icon_video");
    ASSERT_NE(sprite, nullptr);
    int reached = 0;
    double completedAt = -1.0;
    const double start = engine::Time::TimeAsDouble();
    const engine::Vec3 target(800, 1500, 0);
    FlutterImage* flight = Words().GetFlutterImage(
        sprite, nullptr, target, 3, 0.5f, 300, [&] { ++reached; },
        [&] { completedAt = engine::Time::TimeAsDouble() - start; });
    ASSERT_NE(flight, nullptr);
    ASSERT_EQ(flight->images.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(flight->images[i]->gameObject()->Name(), std::to_string(i));
        EXPECT_EQ(flight->images[i]->GetSprite(), sprite);
    }
    auto position = [&](int i) { return flight->images[static_cast<size_t>(i)]->transform()->Position(); };

    StepSeconds(0.25f);
    EXPECT_NE(position(0), engine::Vec3(0.0f)) << "the first icon is on its way";
    EXPECT_EQ(position(1), engine::Vec3(0.0f)) << "the second waits for its turn";
    StepSeconds(0.1f);
    EXPECT_NE(position(1), engine::Vec3(0.0f));
    EXPECT_EQ(position(2), engine::Vec3(0.0f));
    StepSeconds(0.6f);
    EXPECT_NEAR(completedAt, 0.9, 1.5 / 60.0);
    EXPECT_EQ(reached, 2) << "the last icon is still flying";
    StepSeconds(0.25f);
    EXPECT_EQ(reached, 3);
    EXPECT_EQ(position(2), target);
    StepSeconds(0.25f);
    EXPECT_EQ(flight->images[0]->GetColor().a, 0.0f) << "arrived icons fade out";
}
