#include "engine/platform/ad_mediation.h"
#include "engine/platform/settings.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/ad_rendering.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_rendering.h"
#include "tests/engine/render/gl_test_context.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;

namespace {

class AdRenderingTest : public testing_support::UiFixture {};

// A rewarded ad over a screen with a button: the overlay covers the screen with its close button,
// takes the taps (the button below never hears them), and the close button ends the ad.
TEST_F(AdRenderingTest, FullScreenAdIsDrawnOnTopAndTakesTheTaps) {
    auto renderer = testing_support::GlTestContext::Renderer({270, 480});
    ASSERT_TRUE(renderer);
    RenderSystem::Install(world, renderer);
    InstallUiRendering(world);
    InstallAdRendering(world);
    Create("cam")->AddComponent<Camera>()->SetBackgroundColor(Color(0, 1, 0, 1));
    Screen::SetSize(270, 480);
    GameObject* b = Element("button", {540, 960}, {1080, 1920});
    int clicks = 0;
    b->AddComponent<Button>()->onClick.Subscribe([&] { ++clicks; });

    Settings::Set("reachability", "lan"); // loads need the network; the test must not depend on the machine's
    AdMediation& ads = world.GetOrAddSystem<AdMediation>();
    AdSimulationOptions o;
    o.latencySeconds = 0.1f;
    o.fillRate = 1.0f;
    o.watchSeconds = 5.0f;
    ads.SetSimulation(o);
    ads.SetAutoClose(false);
    ads.SetSdkKey("k3y-for-tests");
    ads.InitializeSdk();
    ads.LoadRewardedAd("rv");
    StepSeconds(0.5f);
    ads.ShowRewardedAd("rv");
    StepSeconds(0.5f);
    ASSERT_TRUE(ads.Overlay().visible);

    PixelImage img;
    ASSERT_TRUE(renderer->ReadPixels(img));
    Rgba8 middle = img.AtScreen(10, 240);
    EXPECT_LT(middle.g, 40); // the dark overlay covers the screen (the button is white below it)
    Rect close = ads.Overlay().closeButton;
    Rgba8 cross = img.AtScreen(static_cast<int>(close.x + 2), static_cast<int>(close.y + 2));
    EXPECT_GT(cross.r, 200);

    Tap({135, 100}); // on the ad, not on its close button
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(ads.Overlay().visible);
    Tap(close.Center());
    EXPECT_FALSE(ads.Overlay().visible);
    EXPECT_EQ(clicks, 0);
    Tap({135, 100});
    EXPECT_EQ(clicks, 1); // with the ad gone the button works again
    Screen::SetSize(1080, 1920);
}

} // namespace
