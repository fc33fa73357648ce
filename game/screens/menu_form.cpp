/*
 * Turns button clicks into screen changes and keeps the menu in step with player data and level
 * loads. Clicks open another screen through UIController, while events from PlayerDataCtr light
 * the red dots and the one from GameCtr sets the caption. The last announced mode and index are
 * kept here, so that starting a run can hand them on to the game screen.
 */
#include "game/screens/menu_form.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/ui/ui_controller.h"
#include "game/data/player_data_ctr.h"
#include "game/flow/game_ctr.h"
#include "game/screens/challenge_form.h"
#include "game/screens/game_form.h"
#include "game/screens/level_caption.h"
#include "game/screens/setting_form.h"
#include "game/screens/skin_form.h"

using TorvaneFramework::Runtime::UI::UIController;

void MenuForm::Init() {
    UI::Init();
    if (skinBtn) {
        skinBtn->onClick.Subscribe(this, [this] { OnSkin(); });
    }
    if (challengeBtn) {
        challengeBtn->onClick.Subscribe(this, [this] { OnChallenge(); });
    }
    if (settingBtn) {
        settingBtn->onClick.Subscribe(this, [this] { OnSetting(); });
    }
    // The start control of this template is its start button.
    if (startBtn) {
        startBtn->onClick.Subscribe(this, [this] { OnStart(); });
    }
    // These subscriptions are made at set-up and not in Show, so the dots and the caption do not
    // depend on the menu being shown again.
    PlayerDataCtr& data = PlayerDataCtr::Instance();
    data.onUnlockedChallengeLevel.Subscribe(this, [this](int id) { OnUnlockedChallengeLevel(id); });
    data.onUnlockedSkin.Subscribe(this, [this](int id) { OnUnlockedSkin(id); });
    GameCtr::Instance().onLoadLevel.Subscribe(this, [this](int mode, int index) { UpdateTextLevel(mode, index); });
}

void MenuForm::Show(int millisecond) {
    UI::Show(millisecond);
    SetActive(challengeRedPointGO.Get(), false);
    SetActive(skinRedPointGO.Get(), false);
    // Without a player record there is nothing to ask about, so the dot stays off.
    if (PlayerDataCtr::PlayerData() && PlayerDataCtr::Instance().IsExitNotPassedChallengeLevel()) {
        SetActive(challengeRedPointGO.Get(), true);
    }
}

void MenuForm::Close(int millisecond) {
    UI::Close(millisecond);
}

// Mode 0 with index 4 gives "Level 5"; mode 1 with the same index gives "Challenge 5".
void MenuForm::UpdateTextLevel(int mode, int index) {
    levelMode = mode;
    levelIndex = index;
    SetActive(tutorialGO.Get(), true);
    if (textLevel) {
        textLevel->SetText(LevelCaption(mode, index));
    }
}

void MenuForm::OnStart() {
    SetActive(tutorialGO.Get(), false);
    Close(0);
    // Until a level load has been announced, the stored pair is 0 and 0, which stands for "Level
    // 1".
    if (GameForm* game = UIController::Instance().Get<GameForm>()) {
        game->UpdateTextLevel(levelMode, levelIndex);
    }
}

void MenuForm::OnSkin() {
    UIController::Instance().Get<SkinForm>();
    // Opening the skin screen counts as having seen the hint.
    SetActive(skinRedPointGO.Get(), false);
}

void MenuForm::OnChallenge() {
    UIController::Instance().Get<ChallengeForm>();
    SetActive(challengeRedPointGO.Get(), false);
}

void MenuForm::OnSetting() {
    UIController::Instance().Get<SettingForm>();
}

void MenuForm::OnUnlockedChallengeLevel(int) {
    SetActive(challengeRedPointGO.Get(), true);
}

void MenuForm::OnUnlockedSkin(int) {
    SetActive(skinRedPointGO.Get(), true);
}

void MenuForm::SetActive(engine::GameObject* go, bool active) {
    // Template objects are optional, so callers can pass an empty reference's pointer.
    if (go) {
        go->SetActive(active);
    }
}

void MenuForm::VisitFields(engine::FieldVisitor& v) {
    UI::VisitFields(v);
    engine::Field(v, "settingBtn", settingBtn);
    engine::Field(v, "skinBtn", skinBtn);
    engine::Field(v, "challengeBtn", challengeBtn);
    engine::Field(v, "startBtn", startBtn);
    engine::Field(v, "tutorialGO", tutorialGO);
    engine::Field(v, "textLevel", textLevel);
    engine::Field(v, "challengeRedPointGO", challengeRedPointGO);
    engine::Field(v, "skinRedPointGO", skinRedPointGO);
}
