#include "game/screens/setting_form.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"

void SettingForm::Init() {
    UI::Init();
}
void SettingForm::Show(int millisecond) {
    UI::Show(millisecond);
}
void SettingForm::OnToggleValueChanged(bool) {}
void SettingForm::OnClose() {}

void SettingForm::VisitFields(engine::FieldVisitor& v) {
    UI::VisitFields(v);
    engine::Field(v, "shakeToggle", shakeToggle);
    engine::Field(v, "infoBtn", infoBtn);
    engine::Field(v, "closeBtn", closeBtn);
}
