#include "engine/core/game_object.h"
#include "engine/platform/haptics.h"
#include "engine/platform/settings.h"
#include "engine/ui/button.h"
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
