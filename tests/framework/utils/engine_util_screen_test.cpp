#include "engine/core/game_object.h"
#include "engine/platform/ad_mediation.h"
#include "engine/platform/haptics.h"
#include "engine/platform/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "framework/utils/engine_util.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using TorvaneFramework::Runtime::Utils::EngineUtil;

namespace {

class EngineUtilScreenTest : public testing_support::UiFixture {
protected:
    void TearDown() override { Settings::Set("platform", "desktop"); }
};

TEST_F(EngineUtilScreenTest, PointerOverUiUsesTheMouseOnDesktopAndTheFirstTouchOnPhones) {
    Element("button", {300, 300}, {200, 200});
    Settings::Set("platform", "desktop");
    ScriptInput().Move({300, 300});
    Step();
    EXPECT_TRUE(EngineUtil::IsPointerOverUIElement());
    ScriptInput().Move({900, 1500});
    Step();
    EXPECT_FALSE(EngineUtil::IsPointerOverUIElement());

    Settings::Set("platform", "android");
    ScriptInput().Move({300, 300}); // the mouse does not count on the phone build
    Step();
    EXPECT_FALSE(EngineUtil::IsPointerOverUIElement()); // no touch
    ScriptInput().TouchDown(3, {310, 290});
    Step();
    EXPECT_TRUE(EngineUtil::IsPointerOverUIElement());
}

TEST_F(EngineUtilScreenTest, ATouchThatEndsOverAButtonCountsInItsLastFrameOnly) {
    GameObject* b = Element("button", {300, 300}, {200, 200});
    int clicks = 0;
    std::vector<bool> overAtClick;
    b->AddComponent<Button>()->onClick.Subscribe([&] {
        ++clicks;
        overAtClick.push_back(EngineUtil::IsPointerOverUIElement());
    });
    Settings::Set("platform", "android");
    ScriptInput().TouchDown(1, {300, 300});
    Step();
    EXPECT_TRUE(EngineUtil::IsPointerOverUIElement());
    ScriptInput().TouchUp(1);
    Step();
    // The frame of the release: the ended touch is still the first touch, over the button, and
    // the button took the click.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(overAtClick, std::vector<bool>{true});
    EXPECT_TRUE(EngineUtil::IsPointerOverUIElement());
    // The next frame no finger is down: nothing is over the interface, wherever the touch ended.
    Step();
    EXPECT_FALSE(EngineUtil::IsPointerOverUIElement());
    Step();
    EXPECT_FALSE(EngineUtil::IsPointerOverUIElement());
    EXPECT_EQ(clicks, 1);
}

// While a full-screen ad is up the game behind it sees no pointer of its own: the pointer counts as
// over the interface (so the runner does not run), wherever it is, until the ad has closed.
TEST_F(EngineUtilScreenTest, AFullScreenAdCoversThePointer) {
    Settings::Set("platform", "desktop");
    auto& ads = world.GetOrAddSystem<AdMediation>();
    AdSimulationOptions sim;
    sim.latencySeconds = 0.0f;
    sim.fillRate = 1.0f;
    sim.watchSeconds = 1.0f;
    ads.SetSimulation(sim);
    ads.SetSdkKey(std::string(86, 'k'));
    ads.InitializeSdk();
    ads.LoadInterstitial("1111111111111111");
    Step(3);
    ASSERT_TRUE(ads.IsInterstitialReady("1111111111111111"));

    ScriptInput().Press({900, 1500}); // over nothing of the UI: the game's own press
    Step();
    EXPECT_FALSE(EngineUtil::IsPointerOverUIElement());
    EXPECT_FALSE(UISystem::Current().IsPointerOverGameObject());

    ads.ShowInterstitial("1111111111111111");
    Step();
    ASSERT_TRUE(ads.Overlay().visible);
    EXPECT_TRUE(EngineUtil::IsPointerOverUIElement());
    EXPECT_TRUE(UISystem::Current().IsPointerOverGameObject());

    StepSeconds(1.5f); // the ad plays out and closes by itself (headless)
    ASSERT_FALSE(ads.Overlay().visible);
    EXPECT_FALSE(EngineUtil::IsPointerOverUIElement());
    EXPECT_FALSE(UISystem::Current().IsPointerOverGameObject());
}

TEST_F(EngineUtilScreenTest, CanvasAreaKeepsAnElementOnScreenAndClampHoldsItThere) {
    Rect area = EngineUtil::CalRectByCanvas(*canvas, {100, 60});
    EXPECT_EQ(area, Rect::MinMax(50, 30, 1030, 1890));
    EXPECT_EQ(EngineUtil::ClampRectPos({-20, 5000}, area), Vec2(50, 1890));
    EXPECT_EQ(EngineUtil::ClampRectPos({500, 500}, area), Vec2(500, 500));
}

TEST_F(EngineUtilScreenTest, VibrateAndReachability) {
    Haptics::ClearRecord();
    EngineUtil::Vibrate();
    EXPECT_EQ(Haptics::Played(), std::vector<HapticPattern>{HapticPattern::Vibrate});
    Settings::Set("reachability", "none");
    EXPECT_FALSE(EngineUtil::IsNetworkReachability());
    Settings::Set("reachability", "carrier");
    EXPECT_TRUE(EngineUtil::IsNetworkReachability());
    Settings::Set("reachability", "");
}

} // namespace
