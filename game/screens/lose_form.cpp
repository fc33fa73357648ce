/*
 * Frames the base screen's show and close with ad calls and wires the single way out of it.
 * Showing adds the banner and the MREC; closing takes down the MREC and leaves the banner alone.
 * Leaving swaps the game screen for the menu and asks for the replay last.
 */
#include "game/screens/lose_form.h"

#include "engine/ui/button.h"
#include "framework/ui/ui_controller.h"
#include "game/flow/game_ctr.h"
#include "game/screens/game_form.h"
#include "game/screens/interstitial_rule.h"
#include "game/screens/menu_form.h"
#include "game/sdk/sdk_ctr.h"

using TorvaneFramework::Runtime::UI::UIController;

void LoseForm::Init() {
    UI::Init();
    // A template without this button still opens, but gets no return action.
    if (returnBtn) {
        returnBtn->onClick.Subscribe(this, [this] { OnReturn(); });
    }
}

void LoseForm::OnPreShow() {
    ShowInterstitialFromFourthLevel();
}

void LoseForm::Show(int millisecond) {
    UI::Show(millisecond);
    SDKCtr::Instance().ShowBanner();
    SDKCtr::Instance().ShowMRec();
}

void LoseForm::Close(int millisecond) {
    UI::Close(millisecond);
    // The MREC belongs to the result screen: left up, it would cover the menu and the next run.
    SDKCtr::Instance().HideMRec();
}

void LoseForm::OnReturn() {
    Close(0);
    UIController::Instance().Close<GameForm>(0);
    UIController::Instance().Get<MenuForm>();
    GameCtr::Instance().Replay();
}

void LoseForm::VisitFields(engine::FieldVisitor& v) {
    UI::VisitFields(v);
    engine::Field(v, "returnBtn", returnBtn);
}
