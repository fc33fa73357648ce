#pragma once
/// `SkinForm`: every skin of the skin table in a recycling grid of `SkinItem`s.

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_view.h"
#include "framework/ui/ui.h"
#include "game/screens/skin_item.h"

class SkinForm : public TorvaneFramework::Runtime::UI::UI {
    ENGINE_COMPONENT(SkinForm)

    engine::Ref<engine::GridView> gridView;
    engine::Ref<engine::Button> closeBtn;
    /// Every item the provider has handed out (re-used items appear more than once).
    std::vector<engine::Ref<SkinItem>> skinItems;

    void Init() override;
    void Show(int millisecond = 0) override;
    void OnClose();
    engine::GridViewItem* OnGetItemByRowColumn(engine::GridView& gridView, int index, int row, int column);
    void OnUpdateSkin(int id);
    void OnUnlockedSkin(int id);

    void VisitFields(engine::FieldVisitor& v) override;
};
