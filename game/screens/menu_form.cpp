#include "game/screens/menu_form.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"

void MenuForm::Init() {
    UI::Init();
}
void MenuForm::Show(int millisecond) {
    UI::Show(millisecond);
}
void MenuForm::Close(int millisecond) {
    UI::Close(millisecond);
}
void MenuForm::UpdateTextLevel(int mode, int index) {
    levelMode = mode;
    levelIndex = index;
}
void MenuForm::OnStart() {}
void MenuForm::OnSkin() {}
void MenuForm::OnChallenge() {}
void MenuForm::OnSetting() {}
void MenuForm::OnUnlockedChallengeLevel(int) {}
void MenuForm::OnUnlockedSkin(int) {}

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
