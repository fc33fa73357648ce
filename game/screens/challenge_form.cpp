#include "game/screens/challenge_form.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_view.h"
#include "engine/ui/text.h"

void ChallengeForm::Init() {
    UI::Init();
}
void ChallengeForm::Show(int millisecond) {
    UI::Show(millisecond);
}
void ChallengeForm::OnClose() {}
engine::GridViewItem* ChallengeForm::OnGetItemByRowColumn(engine::GridView&, int, int, int) {
    return nullptr;
}
void ChallengeForm::OnUnlockedChallengeLevel(int) {}
void ChallengeForm::OnPassedChallengeLevel(int) {}

void ChallengeForm::VisitFields(engine::FieldVisitor& v) {
    UI::VisitFields(v);
    engine::Field(v, "gridView", gridView);
    engine::Field(v, "closeBtn", closeBtn);
}

void ChallengeItem::Init(const ChallengeLevelData& d, int i) {
    data = d;
    index = i;
}
void ChallengeItem::UpdateUI() {}
void ChallengeItem::OnPlay() {}
void ChallengeItem::OnUnlock() {}

void ChallengeItem::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "passGO", passGO);
    engine::Field(v, "playBtn", playBtn);
    engine::Field(v, "lockBtn", lockBtn);
    engine::Field(v, "levelTxt", levelTxt);
    engine::Field(v, "lockTxt", lockTxt);
}
