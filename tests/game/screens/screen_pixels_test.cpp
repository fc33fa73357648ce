// Each screen template drawn offscreen (real OpenGL, 540 x 960) over a plain grey scene: its key
// elements reach the pixels where the template puts them — buttons in their colours, captions as
// text (some light pixels, not a block, more of them for a longer caption), the dim behind popups.

#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rendering.h"
#include "game/flow/game_ctr.h"
#include "game/screens/challenge_form.h"
#include "game/screens/game_form.h"
#include "game/screens/lose_form.h"
#include "game/screens/menu_form.h"
#include "game/screens/message_form.h"
#include "game/screens/setting_form.h"
#include "game/screens/skin_form.h"
#include "game/screens/succ_form.h"
#include "tests/engine/render/gl_test_context.h"
#include "tests/game/screens/screens_fixture.h"

using namespace screens_test;

namespace {

using Pixel = engine::Rgba8;
using PixelTest = std::function<bool(Pixel)>;

// Colour classes of the game's palette (buttons are gradients, so the tests are wide).
bool Green(Pixel p) {
    return p.g > p.r + 40 && p.g > p.b + 40;
}
bool Orange(Pixel p) {
    return p.r > 200 && p.g > 90 && p.g < 225 && p.b < 120;
}
bool Red(Pixel p) {
    return p.r > 170 && p.g < 120 && p.b > 40 && p.b < 160;
}
bool Blue(Pixel p) {
    return p.b > 180 && p.r < 150 && p.g > 100;
}
bool Purple(Pixel p) {
    return p.b > 170 && p.r > 90 && p.g < 150 && p.r < p.b;
}
bool Light(Pixel p) {
    return p.r > 215 && p.g > 215 && p.b > 215;
}
bool Ink(Pixel p) { // the dark text colour
    return p.r < 110 && p.g < 100 && p.b < 140 && p.b > p.g;
}
bool SceneGrey(Pixel p) {
    return p.r > 120 && p.r < 136 && p.g > 120 && p.g < 136 && p.b > 120 && p.b < 136;
}

class ScreenPixelsTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        renderer = testing_support::GlTestContext::Renderer({540, 960});
        ASSERT_TRUE(renderer);
        engine::RenderSystem::Install(world, renderer);
        engine::InstallUiRendering(world);
        Create("Camera")->AddComponent<engine::Camera>()->SetBackgroundColor(engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
        RegisterScreens();
        Step();
    }
    void TearDown() override {
        engine::RenderSystem::Install(world, nullptr);
        ScreensFixture::TearDown();
    }

    /// Draws a frame and reads it back.
    void Draw() {
        Step(2);
        ASSERT_TRUE(renderer->ReadPixels(image));
    }
    /// Share of the pixels inside an element's rectangle (shrunk by `inset` of its size on each
    /// side) that pass `test`.
    double Share(const engine::Component* c, const PixelTest& test, float inset = 0.1f) {
        return Count(c, test, inset) / static_cast<double>(std::max(1, Area(c, inset)));
    }
    int Count(const engine::Component* c, const PixelTest& test, float inset = 0.1f) {
        int n = 0;
        Each(c, inset, [&](Pixel p) { n += test(p) ? 1 : 0; });
        return n;
    }
    int Area(const engine::Component* c, float inset) {
        int n = 0;
        Each(c, inset, [&](Pixel) { ++n; });
        return n;
    }
    /// Distinct colours (to 16 levels a channel) in an element's rectangle: a picture has many.
    int Colours(const engine::Component* c) {
        std::set<int> seen;
        Each(c, 0.1f, [&](Pixel p) { seen.insert((p.r / 16) << 8 | (p.g / 16) << 4 | (p.b / 16)); });
        return static_cast<int>(seen.size());
    }
    void Each(const engine::Component* c, float inset, const std::function<void(Pixel)>& fn) {
        ASSERT_NE(c, nullptr);
        auto* rt = dynamic_cast<engine::RectTransform*>(c->transform());
        engine::Vec3 corners[4];
        rt->GetWorldCorners(corners);
        const engine::Vec2 lo(corners[0]), hi(corners[2]);
        const engine::Vec2 pad = (hi - lo) * inset;
        for (int y = static_cast<int>(lo.y + pad.y); y < static_cast<int>(hi.y - pad.y); ++y) {
            for (int x = static_cast<int>(lo.x + pad.x); x < static_cast<int>(hi.x - pad.x); ++x) {
                fn(image.AtScreen(x, y));
            }
        }
    }

    /// An empty rectangle spanning the anchors' share of `parent`, to measure pixels in.
    engine::RectTransform* Probe(engine::Transform* parent, engine::Vec2 anchorMin, engine::Vec2 anchorMax) {
        engine::GameObject* go = world.GetScene().CreateGameObjectWith<engine::RectTransform>("Probe", parent);
        auto* rt = static_cast<engine::RectTransform*>(go->transform());
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetSizeDelta({0.0f, 0.0f});
        return rt;
    }

    std::shared_ptr<engine::GlRenderer> renderer;
    engine::PixelImage image;
};

} // namespace

// The menu over the scene: PLAY green at the bottom, settings purple top left, skins blue and
// challenges orange top right, the caption as light text that grows with its content, and the
// scene itself showing between them.
TEST_F(ScreenPixelsTest, MenuShowsItsButtonsAndTheLevelCaption) {
    MenuForm* menu = ui->Get<MenuForm>();
    GameCtr::Instance().onLoadLevel.Raise(0, 0);
    Draw();
    EXPECT_GT(Share(menu->startBtn.Get(), Green), 0.4);
    EXPECT_GT(Share(menu->settingBtn.Get(), Purple), 0.3);
    EXPECT_GT(Share(menu->skinBtn.Get(), Blue), 0.3);
    EXPECT_GT(Share(menu->challengeBtn.Get(), Orange), 0.3);
    const double caption = Share(menu->textLevel.Get(), Light, 0.0f);
    EXPECT_GT(caption, 0.03) << "text in the caption area";
    EXPECT_LT(caption, 0.6) << "text, not a block";
    const int shortCaption = Count(menu->textLevel.Get(), Light, 0.0f);

    GameCtr::Instance().onLoadLevel.Raise(1, 2); // "Challenge 3"
    Draw();
    EXPECT_GT(Count(menu->textLevel.Get(), Light, 0.0f), shortCaption * 1.3);
    // Left of the middle the screen shows the scene (the level on stage) untouched.
    EXPECT_GT(Share(Probe(ui->canvas_defalut->transform(), {0.1f, 0.5f}, {0.3f, 0.6f}), SceneGrey), 0.95);
}

// The in-game screen: its caption as text, the energy bar's track, and the bar's fill drawn over the
// part of the track it fills.
TEST_F(ScreenPixelsTest, GameScreenShowsCaptionAndEnergyBar) {
    GameForm* game = ui->Get<GameForm>();
    game->UpdateTextLevel(0, 0);
    game->progressBar->SetFillAmount(0.5f);
    Draw();
    const double caption = Share(game->textLevel.Get(), Light, 0.0f);
    EXPECT_GT(caption, 0.03);
    EXPECT_LT(caption, 0.6);
    EXPECT_LT(Share(game->EngergyBar->transform(), SceneGrey), 0.1) << "the bar covers its rectangle";

    // Compare a strip of the bar's left quarter with one of its right quarter.
    engine::RectTransform* left = Probe(game->progressBar->transform(), {0.1f, 0.3f}, {0.25f, 0.7f});
    engine::RectTransform* right = Probe(game->progressBar->transform(), {0.75f, 0.3f}, {0.9f, 0.7f});
    auto mean = [&](engine::RectTransform* probe) {
        int sum = 0;
        int n = 0;
        Each(probe, 0.0f, [&](Pixel p) {
            sum += p.r + p.g + p.b;
            ++n;
        });
        return n ? sum / n : 0;
    };
    EXPECT_GT(mean(left), mean(right) + 60) << "the filled half is brighter than the empty track";
}

// The result screens: a dim over the scene, NEXT green or RETRY orange in the lower middle, the
// ribbon's title as light text.
TEST_F(ScreenPixelsTest, ResultScreensShowTheirButtonAndTitleOverADim) {
    struct Case {
        UI* screen;
        engine::Button* button;
        PixelTest colour;
    };
    SuccForm* succ = ui->Get<SuccForm>(false);
    LoseForm* lose = ui->Get<LoseForm>(false);
    for (const Case& c : {Case{succ, succ->nextLevelBtn.Get(), Green}, Case{lose, lose->returnBtn.Get(), Orange}}) {
        SCOPED_TRACE(c.screen->gameObject()->Name());
        ui->Get<GameForm>();
        if (c.screen == succ) {
            ui->Get<SuccForm>();
        } else {
            ui->Get<LoseForm>();
        }
        Draw();
        EXPECT_GT(Share(c.button, c.colour), 0.4);
        engine::Transform* title = c.screen->root->transform()->Find("Ribbon/Title");
        ASSERT_NE(title, nullptr);
        EXPECT_GT(Share(title->GetComponent<engine::Text>(), Light, 0.0f), 0.03);
        engine::Transform* dim = c.screen->root->transform()->Find("Dim");
        ASSERT_NE(dim, nullptr);
        EXPECT_LT(Share(dim->GetComponent<engine::Image>(), SceneGrey), 0.05) << "the scene is dimmed";
        c.screen->Close(0);
        ui->Close<GameForm>();
    }
}

// Settings: the red close button, the three switches drawn on (green); a tap on the vibration
// switch redraws it off.
TEST_F(ScreenPixelsTest, SettingsShowSwitchesThatRedrawWhenTapped) {
    SettingForm* settings = ui->Get<SettingForm>();
    Draw();
    EXPECT_GT(Share(settings->closeBtn.Get(), Red), 0.3);
    engine::Transform* sw = settings->shakeToggle->transform()->Find("On/Switch");
    ASSERT_NE(sw, nullptr);
    auto* switchImage = sw->GetComponent<engine::Image>();
    EXPECT_GT(Share(switchImage, Green), 0.3);
    EXPECT_GT(Share(settings->soundToggle->transform()->Find("On/Switch")->GetComponent<engine::Image>(), Green), 0.3);
    EXPECT_GT(Share(settings->musicToggle->transform()->Find("On/Switch")->GetComponent<engine::Image>(), Green), 0.3);

    Tap(settings->shakeToggle.Get());
    Draw();
    EXPECT_LT(Share(switchImage, Green), 0.05) << "the switch is drawn off";
}

// The skin list: the worn skin's USE button green, a locked skin's FREE button orange, and each
// icon a picture (many colours), not a flat fill.
TEST_F(ScreenPixelsTest, SkinListShowsIconsAndItsButtons) {
    PlayerDataCtr::Instance().InitSkins(GameCtr::Instance().GetSkinConfig()->Datas());
    SkinForm* skins = ui->Get<SkinForm>();
    Draw();
    ASSERT_GE(skins->skinItems.size(), 2u);
    SkinItem* worn = skins->skinItems[0].Get();
    SkinItem* locked = skins->skinItems[1].Get();
    EXPECT_GT(Share(worn->useBtn.Get(), Green), 0.4);
    EXPECT_GT(Share(locked->lockBtn.Get(), Orange), 0.3);
    EXPECT_GT(Colours(worn->icon.Get()), 20);
    EXPECT_GT(Colours(locked->icon.Get()), 12) << "under the lock cover";
}

// The challenge list: a locked level's card with its dark caption text and the orange FREE button.
TEST_F(ScreenPixelsTest, ChallengeListShowsALockedLevel) {
    PlayerDataCtr::Instance().InitChallengeLevels(GameCtr::Instance().GetChallengeLevelList());
    ChallengeForm* challenges = ui->Get<ChallengeForm>();
    Draw();
    ASSERT_FALSE(challenges->challengeForms.empty());
    ChallengeItem* item = challenges->challengeForms[0].Get();
    const double text = Share(item->lockTxt.Get(), Ink, 0.0f);
    EXPECT_GT(text, 0.03);
    EXPECT_LT(text, 0.6);
    engine::Transform* unlock = item->lockBtn->transform()->Find("Unlock");
    ASSERT_NE(unlock, nullptr);
    EXPECT_GT(Share(unlock->GetComponent<engine::Image>(), Orange), 0.4);
}

// The toast: a dark pill with its message in light text, above everything.
TEST_F(ScreenPixelsTest, ToastShowsItsMessage) {
    ui->Get<SkinForm>();
    MessageForm::ShowRewardAdFailure();
    MessageForm* toast = ui->Get<MessageForm>(false);
    Draw();
    auto* pill = toast->center->GetComponent<engine::Image>();
    EXPECT_GT(Share(
                  pill, [](Pixel p) { return p.r < 90 && p.g < 80 && p.b < 110; }, 0.02f),
              0.5);
    const double text = Share(toast->txt.Get(), Light, 0.0f);
    EXPECT_GT(text, 0.02);
    EXPECT_LT(text, 0.5);
}
