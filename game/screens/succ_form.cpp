/*
 * Drives the screen between a won run and the next level: ads around showing and closing, a
 * progress text, and one button that moves on. The button has the next level loaded, then replaces
 * this screen and the game screen with the menu.
 */
#include "game/screens/succ_form.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/ui/ui_controller.h"
#include "game/flow/game_ctr.h"
#include "game/screens/game_form.h"
#include "game/screens/interstitial_rule.h"
#include "game/screens/menu_form.h"
#include "game/sdk/sdk_ctr.h"

using TorvaneFramework::Runtime::UI::UIController;

void SuccForm::Init() {
    UI::Init();
    if (nextLevelBtn) {
        nextLevelBtn->onClick.Subscribe(this, [this] { OnNextLevel(); });
    }
}

void SuccForm::OnPreShow() {
    ShowInterstitialFromFourthLevel();
}

void SuccForm::Show(int millisecond) {
    UI::Show(millisecond);
    SDKCtr::Instance().ShowBanner();
    SDKCtr::Instance().ShowMRec();
}

void SuccForm::Close(int millisecond) {
    UI::Close(millisecond);
    if (skinProgress) {
        skinProgress->SetFillAmount(0.0f);
    }
    // The MREC belongs to the result screen: left up, it would cover the menu and the next run.
    SDKCtr::Instance().HideMRec();
}

void SuccForm::Update() {
    if (skinProgressTxt) {
        // The cast cuts off the fraction instead of rounding: 0.758 gives "75%", and 1.0 gives
        // "100%".
        skinProgressTxt->SetText(std::to_string(static_cast<int>(skinProgressValue * 100.0f)) + "%");
    }
}

void SuccForm::OnNextLevel() {
    // Loading comes before the menu is requested, so a MenuForm that is already subscribed to
    // onLoadLevel can take the new caption before it is brought up.
    GameCtr::Instance().LoadNextLevel();
    Close(0);
    UIController::Instance().Get<MenuForm>();
    UIController::Instance().Close<GameForm>(0);
}

void SuccForm::VisitFields(engine::FieldVisitor& v) {
    UI::VisitFields(v);
    engine::Field(v, "nextLevelBtn", nextLevelBtn);
    engine::Field(v, "skinProgress", skinProgress);
    engine::Field(v, "skinProgressTxt", skinProgressTxt);
    engine::Field(v, "skinProgressGO", skinProgressGO);
}
