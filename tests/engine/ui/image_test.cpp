/*
 * Tests what an Image puts into a UiDrawList, then what a whole rendered screen looks like as
 * pixels. The geometry tests call Draw on a local list and need no renderer. The last test
 * installs rendering first, builds its elements, steps the world and only then reads the frame
 * back.
 */
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rendering.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/render/gl_test_context.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;

namespace {

class ImageTest : public testing_support::UiFixture {
protected:
    // Element always adds a Block, which is a Graphic too. Destroy alone leaves it on the object
    // until the frame ends, so the Step comes before the Image is added.
    Image* MakeImage(Vec2 center, Vec2 size) {
        GameObject* go = Element("img", center, size);
        Destroy(go->GetComponent<testing_support::Block>());
        Step();
        return go->AddComponent<Image>();
    }
    static Rect Extent(const UiDrawList& list) {
        // The bounds start inverted so that the first vertex replaces both; an empty list would
        // return an inverted rect.
        Vec2 mn(1e9f), mx(-1e9f);
        for (auto& v : list.Vertices()) {
            mn = glm::min(mn, v.position);
            mx = glm::max(mx, v.position);
        }
        return Rect::MinMax(mn.x, mn.y, mx.x, mx.y);
    }
};

TEST_F(ImageTest, FilledImagesKeepTheirShare) {
    Image* img = MakeImage({500, 500}, {200, 100});
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Horizontal;
    img->fillOrigin = 0;
    img->SetFillAmount(0.25f);
    UiDrawList list;
    img->Draw(list);
    // The image spans x 400 to 600; a quarter of its 200 units, filled from the left, ends at 450.
    EXPECT_EQ(Extent(list), Rect::MinMax(400, 450, 450, 550));
    img->SetFillAmount(0.0f);
    UiDrawList empty;
    img->Draw(empty);
    // A zero fill is judged by its indices, since without them no triangle is drawn.
    EXPECT_TRUE(empty.Indices().empty());
    // Amounts above 1 are clamped when set, not kept for Draw to handle.
    img->SetFillAmount(7.0f);
    EXPECT_EQ(img->FillAmount(), 1.0f);
}

TEST_F(ImageTest, SlicedImagesKeepTheirBordersAndNativeSizeFollowsTheSprite) {
    auto tex = std::make_shared<Texture>(40, 40, std::vector<std::uint8_t>(40 * 40 * 4, 255));
    Image* img = MakeImage({500, 500}, {300, 200});
    img->sprite = Sprite::Create(tex, Rect(0, 0, 40, 40), Vec2(0.5f), 100.0f, Vec4(10, 10, 10, 10));
    img->type = ImageType::Sliced;
    UiDrawList list;
    img->Draw(list);
    // Nine pieces in a 3 x 3 grid, each with its own four vertices.
    ASSERT_EQ(list.Vertices().size(), 9u * 4u);
    // The bottom-left corner piece stays 10 x 10 units and shows the sprite's 10-pixel corner.
    const UiVertex* v = list.Vertices().data();
    // Vertices 0 and 2 are opposite corners of the first quad. Ten of the texture's 40 pixels give
    // u = 0.25.
    EXPECT_EQ(v[2].position - v[0].position, Vec2(10, 10));
    EXPECT_NEAR(v[2].uv.x, 0.25f, 1e-6f);
    img->SetNativeSize();
    EXPECT_EQ(img->GetRectTransform()->SizeDelta(), Vec2(40, 40));
}

// A small screen drawn offscreen: a red button with a white caption on a dark panel.
TEST_F(ImageTest, ScreenshotOfASmallScreenShowsTheButtonAndItsText) {
    auto renderer = testing_support::GlTestContext::Renderer({270, 480});
    ASSERT_TRUE(renderer);
    RenderSystem::Install(world, renderer);
    InstallUiRendering(world);
    Create("cam")->AddComponent<Camera>()->SetBackgroundColor(Color(0.1f, 0.1f, 0.3f, 1));
    // Matches the render target, a quarter of the 1080 x 1920 canvas, so the canvas scale becomes
    // 0.25.
    Screen::SetSize(270, 480);
    Image* button = MakeImage({540, 960}, {600, 240});
    button->color = Color(1, 0, 0, 1);
    button->gameObject()->AddComponent<Button>();
    // A child is placed from its parent's bottom-left corner, so (300, 120) is the middle of the
    // 600 x 240 button.
    GameObject* caption = Element("caption", {300, 120}, {600, 240}, button->transform());
    Destroy(caption->GetComponent<testing_support::Block>());
    Step();
    auto* text = caption->AddComponent<Text>();
    text->SetText("PLAY");
    text->fontSize = 160;
    text->alignment = TextAnchor::MiddleCenter;
    Step(2);

    PixelImage img;
    ASSERT_TRUE(renderer->ReadPixels(img));
    // The button spans screen x 60..210, y 210..270 (a quarter of the canvas units).
    Rgba8 edge = img.AtScreen(64, 214);
    // Sampled 4 pixels inside the button's corner, away from the centred caption.
    EXPECT_NEAR(edge.r, 255, 1);
    EXPECT_NEAR(edge.g, 0, 1);
    EXPECT_NEAR(edge.b, 0, 1);
    Rgba8 outside = img.AtScreen(20, 20);
    // 0.1 * 255 = 25.5 and 0.3 * 255 = 76.5, so the tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(outside.r, 26, 1);
    EXPECT_NEAR(outside.b, 76, 1);
    int white = 0;
    for (int y = 210; y < 270; ++y) {
        for (int x = 60; x < 210; ++x) {
            Rgba8 p = img.AtScreen(x, y);
            // Testing green and blue as well keeps the red button out of the count.
            white += (p.r > 230 && p.g > 230 && p.b > 230) ? 1 : 0;
        }
    }
    EXPECT_GT(white, 300); // the caption's glyphs are there
    Screen::SetSize(1080, 1920);
}

} // namespace
