#include "engine/platform/haptics.h"
#include "engine/platform/settings.h"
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
