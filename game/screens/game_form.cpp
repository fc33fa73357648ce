#include "game/screens/game_form.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"

void GameForm::Init() {
    UI::Init();
}
void GameForm::Show(int millisecond) {
    UI::Show(millisecond);
}
void GameForm::UpdateTextLevel(int, int) {}
void GameForm::OnEnergyChanged(float, float, bool) {}
void GameForm::EnableEnergyBar(bool) {}

void GameForm::VisitFields(engine::FieldVisitor& v) {
    UI::VisitFields(v);
    engine::Field(v, "textLevel", textLevel);
    engine::Field(v, "ingamePopupText", ingamePopupText);
    engine::Field(v, "progressBar", progressBar);
    engine::Field(v, "fireOff", fireOff);
    engine::Field(v, "fireOn", fireOn);
    engine::Field(v, "EngergyBar", EngergyBar);
    engine::Field(v, "balanceBridgeQTE", balanceBridgeQTE);
    engine::Field(v, "highScoreTipsGO", highScoreTipsGO);
    engine::Field(v, "battleGO", battleGO);
    engine::Field(v, "inGameGO", inGameGO);
}
