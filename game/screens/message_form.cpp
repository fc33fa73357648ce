#include "game/screens/message_form.h"

#include "engine/ui/text.h"

void MessageForm::Show(int millisecond) {
    UI::Show(millisecond);
}
void MessageForm::SetContent(const std::string&) {}
void MessageForm::SetRewardADTip(bool) {}

void MessageForm::VisitFields(engine::FieldVisitor& v) {
    UI::VisitFields(v);
    engine::Field(v, "center", center);
    engine::Field(v, "txt", txt);
}
