#include "game/screens/succ_form.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

void SuccForm::Init() {
    UI::Init();
}
void SuccForm::OnPreShow() {}
void SuccForm::Show(int millisecond) {
    UI::Show(millisecond);
}
void SuccForm::Close(int millisecond) {
    UI::Close(millisecond);
}
void SuccForm::Update() {}
void SuccForm::OnNextLevel() {}

void SuccForm::VisitFields(engine::FieldVisitor& v) {
    UI::VisitFields(v);
    engine::Field(v, "nextLevelBtn", nextLevelBtn);
    engine::Field(v, "skinProgress", skinProgress);
    engine::Field(v, "skinProgressTxt", skinProgressTxt);
    engine::Field(v, "skinProgressGO", skinProgressGO);
}
