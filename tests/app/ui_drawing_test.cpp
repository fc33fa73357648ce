#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rendering.h"
#include "tests/engine/render/gl_test_context.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

class UiDrawingTest : public testing_support::WorldFixture {};

} // namespace

// The UI's drawing list reaches the pixels: a white caption on a black screen lights up the pixels
// inside its rectangle and nothing outside it.
TEST_F(UiDrawingTest, CanvasTextIsDrawnIntoTheFramebuffer) {
    auto renderer = testing_support::GlTestContext::Renderer({270, 480});
    ASSERT_TRUE(renderer);
    RenderSystem::Install(world, renderer);
    InstallUiRendering(world);
    Create("cam")->AddComponent<Camera>()->SetBackgroundColor(Color::Black());

    GameObject* canvas = world.GetScene().CreateGameObjectWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* label = world.GetScene().CreateGameObjectWith<RectTransform>("Label", canvas->transform());
    auto* rt = static_cast<RectTransform*>(label->transform());
    rt->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f}); // a strip along the bottom of the screen
    rt->SetSizeDelta({0.0f, 400.0f});
    rt->SetAnchoredPosition({0.0f, 200.0f});
    auto* text = label->AddComponent<Text>();
    text->SetText("MMMM");
    text->fontSize = 200;
    text->alignment = TextAnchor::MiddleCenter;
    text->SetColor(Color::White());
    Step(2);

    PixelImage img;
    ASSERT_TRUE(renderer->ReadPixels(img));
    int lit = 0;
    int litAbove = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            bool bright = img.AtScreen(x, y).r > 200;
            // The strip is 400 canvas units of 1920 tall: the bottom 100 pixels of 480.
            (y < 100 ? lit : litAbove) += bright ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 500); // four 50-pixel glyphs cover well over a thousand pixels
    EXPECT_EQ(litAbove, 0);
}
