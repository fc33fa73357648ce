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

    /// Sets the grid up with one item per skin row; follows the skin-change and unlock events.
    void Init() override;
    void Show(int millisecond = 0) override;
    void OnClose();
    /// The grid's item provider: an "ItemPrefab" item bound to skin row `index` (none for < 0).
    engine::GridViewItem* OnGetItemByRowColumn(engine::GridView& gridView, int index, int row, int column);
    /// Refreshes the items of the skin now in use, and moves the in-use mark to them.
    void OnUpdateSkin(int id);
    void OnUnlockedSkin(int id);

    void VisitFields(engine::FieldVisitor& v) override;

private:
    void RefreshItems(int id);
};
