#include "game/screens/lose_form.h"

#include "engine/ui/button.h"

void LoseForm::Init() {
    UI::Init();
}
void LoseForm::OnPreShow() {}
void LoseForm::Show(int millisecond) {
    UI::Show(millisecond);
}
void LoseForm::OnReturn() {}

void LoseForm::VisitFields(engine::FieldVisitor& v) {
    UI::VisitFields(v);
    engine::Field(v, "returnBtn", returnBtn);
}
