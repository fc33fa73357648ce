#include <gtest/gtest.h>

#include "game/screens/challenge_form.h"
#include "game/screens/game_form.h"
#include "game/screens/lose_form.h"
#include "game/screens/menu_form.h"
#include "game/screens/message_form.h"
#include "game/screens/setting_form.h"
#include "game/screens/skin_form.h"
#include "game/screens/succ_form.h"
#include "tests/game/screens/screens_fixture.h"

using namespace screens_test;
using TorvaneFramework::Runtime::UI::UIType;

namespace {

class ScreenTemplatesTest : public ScreensFixture {};

template <class T> UI* GetScreen(UIController& ui) {
    return ui.Get<T>(false);
}

} // namespace

// The eight screens are stored together with the main menu's template, load without a single
// error line, and sit on the layers the flows need: the menu and the in-game screen on the default
// layer, every popup above the in-game screen, the lists and settings above the menu, the toast
// above everything.
TEST_F(ScreenTemplatesTest, EveryScreenIsRegisteredOnItsLayer) {
    RegisterScreens();
    EXPECT_TRUE(log.Contains("ui init completed,ui count 8")) << log.Text();

    struct Expect {
        UI* screen;
        UIType type;
    };
    std::vector<Expect> all = {
        {GetScreen<MenuForm>(*ui), UIType::Defalut},  {GetScreen<GameForm>(*ui), UIType::Defalut},
        {GetScreen<SuccForm>(*ui), UIType::Popup},    {GetScreen<LoseForm>(*ui), UIType::Popup},
        {GetScreen<SkinForm>(*ui), UIType::Popup},    {GetScreen<ChallengeForm>(*ui), UIType::Popup},
        {GetScreen<SettingForm>(*ui), UIType::Popup}, {GetScreen<MessageForm>(*ui), UIType::Popup},
    };
    for (const Expect& e : all) {
        ASSERT_NE(e.screen, nullptr);
        EXPECT_EQ(e.screen->UIType(), e.type) << e.screen->gameObject()->Name();
        ASSERT_TRUE(e.screen->root) << e.screen->gameObject()->Name();
        EXPECT_FALSE(e.screen->root->ActiveSelf()) << e.screen->gameObject()->Name();
    }
    EXPECT_LT(all[0].screen->Order(), all[1].screen->Order()); // the in-game screen above the menu
    for (size_t i = 2; i < all.size() - 1; ++i) {
        EXPECT_LT(all[i].screen->Order(), all.back().screen->Order()) << "the toast is above everything";
    }
    // Nothing of the screens fails to load, the skin icons of the skin grid included.
    int errors = 0;
    for (const engine::LogLine& l : log.Lines()) {
        errors += l.level == engine::LogLevel::Error ? 1 : 0;
    }
    EXPECT_EQ(errors, 0) << log.Text();
}
