/*
 * Tests text first as plain layout, then as a component. LayoutText takes a string, settings and a
 * rect and needs no world; its glyphs, line count and size are checked directly. The component
 * test draws a Text on the fixture's canvas and checks the resulting quads.
 */
#include "engine/ui/font.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;

namespace {

TEST(TextLayoutTest, RichTextTagsStyleTheCharactersAndVanish) {
    TextSettings s;
    s.font = Font::Default();
    s.boldFont = Font::DefaultBold();
    ASSERT_TRUE(s.font);
    s.fontSize = 40;
    // Known tags produce no glyphs, so indices 0 to 3 are a, b, c and d. The unknown tag stays as
    // literal text.
    auto r = LayoutText("a<color=#FF0000>b</color><b>c</b><size=80>d</size><unknown>", s, Rect(0, 0, 1000, 200));
    std::string shown;
    for (auto& g : r.glyphs) {
        shown += static_cast<char>(g.codepoint);
    }
    EXPECT_EQ(shown, "abcd<unknown>");
    EXPECT_EQ(r.glyphs[1].color, Color(1, 0, 0, 1));
    EXPECT_TRUE(r.glyphs[2].bold);
    // Size 80 against the base of 40 is a doubling; the bound of 1.5 leaves slack for the
    // different letters.
    EXPECT_GT(r.glyphs[3].box.height, r.glyphs[0].box.height * 1.5f);
    EXPECT_EQ(StripRichText("<b>Level</b> <color=#00FF00>12</color>"), "Level 12");
}

TEST(TextLayoutTest, LineBreaksWrappingAndAlignment) {
    TextSettings s;
    s.font = Font::Default();
    s.fontSize = 48;
    Rect rect(0, 0, 300, 400);
    EXPECT_EQ(LayoutText("one\ntwo", s, rect).lineCount, 2);
    auto wrapped = LayoutText("Tap to play the next level", s, rect);
    EXPECT_GT(wrapped.lineCount, 1);
    EXPECT_LE(wrapped.size.x, 300.0f);
    // The same string that needed several lines above now stays on one, even though it is wider
    // than the rect.
    s.wrap = false;
    EXPECT_EQ(LayoutText("Tap to play the next level", s, rect).lineCount, 1);
    // Width of "Level 12" at 48 px is about 175 px with this font.
    auto one = LayoutText("Level 12", s, rect);
    EXPECT_NEAR(one.size.x, 175.0f, 3.0f);
    s.alignment = TextAnchor::MiddleCenter;
    auto centred = LayoutText("Level 12", s, rect);
    float left = centred.glyphs.front().box.XMin();
    float right = centred.glyphs.back().box.XMax();
    // The rect is 300 wide, so the text's middle belongs at 150.
    EXPECT_NEAR((left + right) * 0.5f, 150.0f, 4.0f);
    s.alignment = TextAnchor::LowerRight;
    auto lower = LayoutText("Level 12", s, rect);
    EXPECT_NEAR(lower.glyphs.back().box.XMax(), 300.0f, 4.0f);
    // Y grows upwards, so lower alignment puts glyph bottoms near 0 in the 400-unit-high rect.
    EXPECT_LT(lower.glyphs.front().box.YMin(), 20.0f);
}

class TextComponentTest : public testing_support::UiFixture {};

TEST_F(TextComponentTest, LabelDrawsGlyphQuadsInScreenSpace) {
    GameObject* go = Element("label", {540, 960}, {600, 100});
    Destroy(go->GetComponent<testing_support::Block>());
    Step();
    auto* t = go->AddComponent<Text>();
    t->SetText("Level 3");
    t->color = Color(0, 0, 1, 1);
    UiDrawList list;
    t->Draw(list);
    EXPECT_EQ(list.Vertices().size(), 6u * 4u); // six visible glyphs, the blank has no quad
    for (auto& v : list.Vertices()) {
        // The label is 600 wide around x = 540, which gives 240 to 840.
        EXPECT_GE(v.position.x, 240.0f);
        EXPECT_LE(v.position.x, 840.0f);
        EXPECT_EQ(v.color, Color(0, 0, 1, 1));
    }
    // Raycasts skip a label by default, so a caption does not take the taps meant for its button.
    EXPECT_FALSE(t->raycastTarget);
}

} // namespace
