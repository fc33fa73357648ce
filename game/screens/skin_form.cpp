#include "game/screens/skin_form.h"

#include "engine/ui/button.h"
#include "engine/ui/grid_view.h"
#include "engine/ui/image.h"

void SkinForm::Init() {
    UI::Init();
}
void SkinForm::Show(int millisecond) {
    UI::Show(millisecond);
}
void SkinForm::OnClose() {}
engine::GridViewItem* SkinForm::OnGetItemByRowColumn(engine::GridView&, int, int, int) {
    return nullptr;
}
void SkinForm::OnUpdateSkin(int) {}
void SkinForm::OnUnlockedSkin(int) {}

void SkinForm::VisitFields(engine::FieldVisitor& v) {
    UI::VisitFields(v);
    engine::Field(v, "gridView", gridView);
    engine::Field(v, "closeBtn", closeBtn);
}

void SkinItem::Init(const SkinConfigData& d, int i) {
    data = d;
    index = i;
}
void SkinItem::UpdateUI() {}
void SkinItem::OnUse() {}
void SkinItem::OnLock() {}

void SkinItem::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "icon", icon);
    engine::Field(v, "useBtn", useBtn);
    engine::Field(v, "lockBtn", lockBtn);
}
